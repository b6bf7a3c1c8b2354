/*
 * Runs the desktop client against the fixture's server and uses it in two ways: as a screen
 * reader, by turning a window's accessibility tree into text and searching it, and as a person
 * with just a keyboard. treeOf() makes the text, has() looks for an expected line and
 * expectNamed() for controls without a name. For the keyboard, tabTo() moves the focus first, then
 * typeKeys() or press() sends keys to whatever has it. Results from the server and the window
 * manager arrive late, so the tests wait for them before they go on.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Desktop/Preferences/VNTPreferencesWindowController.h"
#include "DesktopClientTest.h"
#include "appkit/TextView.h"

namespace {

using namespace desktop_testing;

// The desktop client's windows as a screen reader finds them, and a person who uses only the
// keyboard. Set VNT_PRINT_ACCESSIBLE_TREES to see each window's tree.
class AccessibleDesktopTest : public DesktopClientTest {
protected:
    // Gives an empty string for a null window or one without an accessible interface.
    // expectNamed() passes on an empty tree, so the tests also look for a line or a count they
    // expect in the same tree.
    static std::string treeOf(const kit::Ref<kit::Window>& window, const std::string& caption) {
        auto* widget = window ? widgetOf(window->contentView()) : nullptr;
        auto* root = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        const std::string tree = root ? kit::qt::testing::accessibleTree(root) : std::string();
        if (std::getenv("VNT_PRINT_ACCESSIBLE_TREES")) {
            std::cout << "== " << caption << "\n" << tree;
        }
        return tree;
    }

    // Every control a person acts on says what it is.
    static void expectNamed(const std::string& tree, const std::string& caption) {
        // An entry is a role followed by an empty quoted name, as it stands in the tree's text.
        // The one for Button also matches inside RadioButton, so both entries can report the same
        // control.
        for (const char* role : {"Button \"\"", "CheckBox \"\"", "RadioButton \"\"", "EditableText \"\"",
                                 "PageTab \"\"", "ProgressBar \"\"", "ComboBox \"\"", "SpinBox \"\"",
                                 "Graphic \"\"", "AlertMessage \"\""}) {
            EXPECT_EQ(tree.find(role), std::string::npos) << caption << " has an unnamed control:\n" << tree;
        }
    }

    // A plain substring search: a row's name given without its closing quote, as for plan.txt,
    // matches a row whose name goes on after it.
    static bool has(const std::string& tree, const std::string& line) { return tree.find(line) != std::string::npos; }

    // The button with the title in the view's tree.
    static kit::Ref<kit::Button> buttonTitled(const kit::Ref<kit::View>& view, const std::string& title) {
        // The view itself is tried before its subviews, depth first, so with two buttons of one
        // title the first in the tree wins. The view must not be null.
        if (auto button = std::dynamic_pointer_cast<kit::Button>(view); button && button->title() == title) {
            return button;
        }
        for (const auto& subview : view->subviews()) {
            if (auto found = buttonTitled(subview, title)) {
                return found;
            }
        }
        return nullptr;
    }

    // Waits until the dropped or uploaded link is on the server and its row done uploading.
    bool linkMade() const {
        // A row whose URL is still a file URL has not been uploaded yet. Exactly one link is
        // expected in the list and on the server, so the account must start with none.
        return waitFor([&] {
            const auto items = fileLinks()->visibleItems();
            auto link = items && items->size() == 1 ? std::dynamic_pointer_cast<VNTFileLink>(items->front()) : nullptr;
            return link && link->url() && !link->url()->isFileURL() && server_->fileLinks(kEmail).size() == 1;
        });
    }

    // Where the keyboard's keys go in the window: the Qt editor that edits, or the window.
    static QWidget* keys(const kit::Ref<kit::Window>& window) {
        // A focused widget in another window is passed over, so that the keys do not land there.
        // The comparison with focus->window() holds just for a top-level widget.
        auto* widget = widgetOf(window->contentView());
        auto* focus = QApplication::focusWidget();
        return focus && widget && focus->window() == widget ? focus : widget;
    }

    // Presses Tab (Ctrl-Tab out of a text view) until the view has the focus; answers whether
    // it got there within a round of the window's controls.
    static bool tabTo(const kit::Ref<kit::View>& view) {
        auto window = view->window();
        // No key is pressed if the view already has the focus. The limit of 40 ends the loop when
        // Tab goes round without reaching the view.
        for (int press = 0; press < 40 && window->firstResponder() != view; ++press) {
            // Asked anew before each press, as the focus moves: in a text view a plain Tab would
            // go into the text.
            const bool inText = std::dynamic_pointer_cast<kit::TextView>(window->firstResponder()) != nullptr;
            QTest::keyClick(keys(window), Qt::Key_Tab, inText ? Qt::ControlModifier : Qt::NoModifier);
            pump();
        }
        return window->firstResponder() == view;
    }

    static void typeKeys(const kit::Ref<kit::View>& view, const QString& text) {
        // The view just tells the window; the keys go to whatever has the focus there, so tabTo()
        // must have succeeded first.
        QTest::keyClicks(keys(view->window()), text);
        pump();
    }

    static void press(const kit::Ref<kit::View>& view, Qt::Key key) {
        QTest::keyClick(keys(view->window()), key);
        pump();
    }
};

TEST_F(AccessibleDesktopTest, EveryWindowTellsAScreenReaderItsControls) {
    auto auth = delegate_->authWindowController();
    ASSERT_TRUE(auth);
    const auto signIn = treeOf(auth->window(), "sign-in");
    EXPECT_TRUE(has(signIn, "EditableText \"Server address\"")) << signIn;
    EXPECT_TRUE(has(signIn, "Button \"Login\"")) << signIn;
    expectNamed(signIn, "the sign-in window");

    signInThroughTheWindow();
    // A failed ASSERT in the helper leaves just the helper, so the test has to stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    auto mainWindow = main()->view()->window();
    for (const char* tab : {"Inbox", "Sent", "My Files"}) {
        showTab(tab);
        const auto tree = treeOf(mainWindow, std::string("main, ") + tab);
        EXPECT_TRUE(has(tree, std::string("PageTab \"") + tab + "\" [focused selected]")) << tree;
        EXPECT_TRUE(has(tree, "Button \"New Message\"")) << tree;
        expectNamed(tree, tab);
    }

    auto compose = windowOpenedBy([&] { click(main()->buttonNewMessage()); });
    ASSERT_TRUE(compose);
    const auto message = treeOf(compose, "New Message");
    for (const char* line : {"EditableText \"To:\"", "EditableText \"Subject\"", "EditableText \"Message\"",
                             "Button \"Send\""}) {
        EXPECT_TRUE(has(message, line)) << line << " missing:\n" << message;
    }
    expectNamed(message, "New Message");
    compose->orderOut();

    auto request = windowOpenedBy([&] { click(main()->buttonFileRequest()); });
    ASSERT_TRUE(request);
    const auto requestTree = treeOf(request, "Request Files");
    EXPECT_TRUE(has(requestTree, "EditableText \"To:\"")) << requestTree;
    expectNamed(requestTree, "Request Files");
    request->orderOut();

    auto table = main()->myFilesTableViewController()->tableView();
    dropFile(table, file("plan.txt"));
    ASSERT_TRUE(linkMade()) << "no link was made: " << whatTheFileLinkListShows();
    const auto list = treeOf(mainWindow, "main, a link");
    EXPECT_TRUE(has(list, "Table \"File links\"")) << list;
    EXPECT_TRUE(has(list, "Row \"plan.txt")) << list;
    expectNamed(list, "the file-link list");
    // Return acts on the selected row of the focused table, so both are set before the key is
    // sent.
    table->selectRowIndexes(kit::IndexSet(0), false);
    mainWindow->makeFirstResponder(table);
    auto options = windowOpenedBy([&] { QTest::keyClick(widgetOf(table), Qt::Key_Return); });
    ASSERT_TRUE(options) << "Return on the row opened no options";
    const auto optionsTree = treeOf(options, "link options");
    EXPECT_TRUE(has(optionsTree, "Button \"Submit\"")) << optionsTree;
    expectNamed(optionsTree, "link options");
    // The expiry date's calendar is there once, named: its Qt editor stands in for the picker.
    auto optionsController = std::dynamic_pointer_cast<VNTFileLinkOptionsViewControllerOSX>(options->contentViewController());
    ASSERT_TRUE(optionsController);
    auto calendar = windowOpenedBy([&] { click(optionsController->expireDatePicker()->targetButton()); });
    ASSERT_TRUE(calendar) << "the date button opened no calendar";
    const auto calendarTree = treeOf(calendar, "expiry date");
    // The search goes on one character after the last hit, so each occurrence is counted. A count
    // of 2 would mean that the picker and its editor are both in the tree and the date is read out
    // twice.
    std::size_t named = 0;
    for (auto at = calendarTree.find("\"Expiration date\""); at != std::string::npos;
         at = calendarTree.find("\"Expiration date\"", at + 1)) {
        ++named;
    }
    EXPECT_EQ(named, 1u) << calendarTree;
    expectNamed(calendarTree, "expiry date");
    calendar->orderOut();
    options->orderOut();

    auto preferences = windowOpenedBy([&] { kit::Application::shared()->sendAction("showPreferences:", nullptr, nullptr); });
    ASSERT_TRUE(preferences);
    auto panes = std::dynamic_pointer_cast<VNTPreferencesWindowController>(preferences->windowController());
    ASSERT_TRUE(panes);
    for (const char* pane : {"General", "Network", "Account"}) {
        // The window's name follows the pane, which is how the tree tells that the pane has
        // changed.
        panes->selectToolbarItem(pane);
        const auto tree = treeOf(preferences, std::string("preferences, ") + pane);
        EXPECT_TRUE(has(tree, "Window \"" + std::string(pane) + "\"")) << tree;
        expectNamed(tree, pane);
    }
    preferences->orderOut();
}

TEST_F(AccessibleDesktopTest, OnlyTheKeyboardSignsInSendsAMessageAndSetsALinksOptions) {
    auto auth = delegate_->authWindowController();
    ASSERT_TRUE(auth && auth->window()->isVisible());
    auto form = auth->authenticationController();
    ASSERT_TRUE(tabTo(form->serverPathTextField()));
    typeKeys(form->serverPathTextField(), QString::fromStdString(server_->baseURL()));
    press(form->serverPathTextField(), Qt::Key_Return);
    // The account fields show some time after Return, so Tab is not tried on them before that.
    ASSERT_TRUE(waitFor([&] { return form->credentialsVisible(); })) << "Return did not ask for the account";
    ASSERT_TRUE(tabTo(form->usernameTextField()));
    typeKeys(form->usernameTextField(), kEmail);
    ASSERT_TRUE(tabTo(form->passwordTextField()));
    typeKeys(form->passwordTextField(), kPassword);
    press(form->passwordTextField(), Qt::Key_Return);
    // main() can be null at first, so it is tested before the calls through it. The enabled button
    // tells that the window is ready for the next step.
    ASSERT_TRUE(waitFor([&] {
        return main() && VNTAccount::shared()->authenticated() && main()->view()->window()->isVisible() &&
               main()->buttonNewMessage()->isEnabled();
    })) << "the keyboard did not sign in";

    // A message: Tab to New Message, Space, then the fields one after the other, and Send.
    auto mainWindow = main()->view()->window();
    // The window manager can activate a window some time after it becomes visible, and keys sent
    // before that could miss the focus.
    ASSERT_TRUE(waitFor([&] { return mainWindow->isKeyWindow(); }));
    ASSERT_TRUE(tabTo(main()->buttonNewMessage()));
    auto composeWindow = windowOpenedBy([&] { press(main()->buttonNewMessage(), Qt::Key_Space); });
    ASSERT_TRUE(composeWindow);
    auto compose = std::dynamic_pointer_cast<VNTMessageComposeControllerOSX>(composeWindow->contentViewController());
    ASSERT_TRUE(compose);
    ASSERT_TRUE(waitFor([&] { return composeWindow->isKeyWindow(); }));
    ASSERT_TRUE(tabTo(compose->toTokenField()));
    typeKeys(compose->toTokenField(), kRecipient);
    ASSERT_TRUE(tabTo(compose->subjectTextField()));
    typeKeys(compose->subjectTextField(), "Quarterly numbers");
    ASSERT_TRUE(tabTo(compose->messageTextView()));
    typeKeys(compose->messageTextView(), "Please have a look.");
    // Without attachments only a private message can be sent.
    auto privately = buttonTitled(composeWindow->contentView(), "Private message");
    ASSERT_TRUE(privately);
    ASSERT_TRUE(tabTo(privately));
    press(privately, Qt::Key_Space);
    // Send is enabled once the message can go out, so the test waits for that before it tabs
    // there.
    ASSERT_TRUE(waitFor([&] { return compose->sendButton()->isEnabled(); })) << "the keyboard left the message unsendable";
    ASSERT_TRUE(tabTo(compose->sendButton()));
    press(compose->sendButton(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return server_->sentMessages(kEmail).size() == 1; })) << "no message was sent";
    const auto sent = server_->sentMessages(kEmail).front();
    EXPECT_EQ(sent["subject"], "Quarterly numbers");
    EXPECT_EQ(sent["message"], "Please have a look.");
    // Searches the recipients' JSON as text, so the check does not depend on how a recipient is
    // laid out in it.
    EXPECT_NE(sent["recipients"].dump().find(kRecipient), std::string::npos) << sent.dump();

    // A link: a file dropped from a file manager becomes one; then only keys: Return on its
    // row opens its options, where Space turns off the sign-in and Space on Submit sends it.
    if (!mainWindow->isKeyWindow()) {
        widgetOf(mainWindow->contentView())->activateWindow();  // the window manager's task
    }
    ASSERT_TRUE(waitFor([&] { return mainWindow->isKeyWindow(); }));
    dropFile(main()->myFilesTableViewController()->tableView(), file("plan.txt"));
    ASSERT_TRUE(linkMade()) << "no link was made: " << whatTheFileLinkListShows();
    auto table = main()->myFilesTableViewController()->tableView();
    ASSERT_TRUE(tabTo(table));
    // Return needs a selected row. The table can have the focus without one, and then Down selects
    // it.
    if (table->selectedRow() < 0) {
        press(table, Qt::Key_Down);
    }
    auto optionsWindow = windowOpenedBy([&] { press(table, Qt::Key_Return); });
    ASSERT_TRUE(optionsWindow) << "Return on the row opened no options";
    auto options = std::dynamic_pointer_cast<VNTFileLinkOptionsViewControllerOSX>(optionsWindow->contentViewController());
    ASSERT_TRUE(options);
    ASSERT_TRUE(waitFor([&] { return optionsWindow->isKeyWindow(); }));
    // Space toggles, so this turns the sign-in off because the new link starts with it on;
    // otherwise the last check would fail.
    ASSERT_TRUE(tabTo(options->requireAuthenticationSwitch()));
    press(options->requireAuthenticationSwitch(), Qt::Key_Space);
    ASSERT_TRUE(tabTo(options->submitButton()));
    press(options->submitButton(), Qt::Key_Space);
    // The size is tested before front(), which must not be called on an empty list. The server's
    // own copy is asked, as it shows that the change was sent and not just made in the window.
    EXPECT_TRUE(waitFor([&] {
        const auto links = server_->fileLinks(kEmail);
        return links.size() == 1 && !links.front()["require_authentication"].get<bool>();
    })) << "the changed option did not reach the server";
}

}  // namespace
