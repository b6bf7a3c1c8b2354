/*
 * Drives the desktop client from its windows, mostly with Qt mouse, keyboard and drop events, and
 * checks the result both in the client's own objects and in what the local HTTPS server has
 * recorded. The fixture starts the server and then launches the application before a test body
 * runs, so the tests begin at the sign-in window. UntrustedServerTest instead stores an account
 * and launches without the server's certificate authority, while a message reader collects and
 * closes the alerts. Work in the client is asynchronous, so a step waits for the state that the
 * next step needs before it acts.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWidgetAction>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Desktop/Auth/VNTAuthenticationViewController.h"
#include "Desktop/Compose/VNTFileRequestComposeControllerOSX.h"
#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"
#include "Desktop/FileLinks/VNTFileLinkOptionsViewControllerOSX.h"
#include "Desktop/FileLinks/VNTFileLinkOptionsWindowController.h"
#include "Desktop/Lists/VNTMessagesViewControllerOSX.h"
#include "Desktop/Preferences/VNTPreferencesNetworkViewController.h"
#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "Utilities/ui/VNTTableRowView.h"
#include "HostSupport/HostProcess.h"
#include "LoopbackListener.h"
#include "DesktopClientTest.h"
#include "PresenterTestSupport.h"
#include "ScopedTemporaryHome.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTErrorView.h"
#include "Utilities/ui/VNTTabView.h"
#include "VantoraDesktop/DesktopAppDelegate.h"
#include "appkit/Storyboard.h"
#include "qt/QtFieldEditor.h"
#include "qt/QtTokenEditor.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "network/TrustSettings.h"
#include "testserver/TestServer.h"

namespace {

using namespace desktop_testing;
using EndToEndOnScreenTest = DesktopClientTest;

// One long session in which the steps build on each other. The exact counts of one message, one
// link and one file request hold because the fixture makes a new server for the test and the steps
// run in this order.
TEST_F(EndToEndOnScreenTest, APersonSendsAMessageLinksAFileAndRequestsFilesThroughTheWindows) {
    signInThroughTheWindow();
    // An ASSERT inside a helper returns from that helper alone. Without this check the test would
    // go on after a failed sign-in and use a main controller that may not exist.
    ASSERT_FALSE(HasFatalFailure());

    // A message with an attachment, from the compose window.
    auto compose = openNewMessage();
    ASSERT_TRUE(compose) << "New Message opened no compose window";
    write(compose, "Quarterly numbers");
    ASSERT_FALSE(HasFatalFailure());
    // The click opens the dialog, and chooseInFileDialog then waits for it. The file is on disk by
    // the time its path is typed, because file() writes it while the argument is evaluated.
    click(compose->uploadAttachmentsButton());
    chooseInFileDialog(file("numbers.csv"));
    ASSERT_FALSE(HasFatalFailure());
    // Both halves are needed: the server can hold the attachment before the client has handled the
    // reply, and a click on Send while it is still disabled would send nothing.
    ASSERT_TRUE(waitFor([&] {
        const auto stored = server_->attachments(kEmail);
        return std::any_of(stored.begin(), stored.end(), [](const auto& a) { return a.filename == "numbers.csv"; }) &&
               compose->sendButton()->isEnabled();
    })) << "the chosen file was not uploaded as an attachment";
    click(compose->sendButton());
    // Waiting for exactly one message also makes front() valid on the next line, since an empty
    // result would have ended the test here.
    ASSERT_TRUE(waitFor([&] { return server_->sentMessages(kEmail).size() == 1; })) << "no message was sent";
    const auto sent = server_->sentMessages(kEmail).front();
    EXPECT_EQ(sent["subject"], "Quarterly numbers");
    EXPECT_EQ(sent["message"], "Please have a look.");
    // The recipients are searched as JSON text, so the check needs the address to be present but
    // does not depend on how a recipient is laid out.
    EXPECT_NE(sent["recipients"].dump().find(kRecipient), std::string::npos) << sent.dump();
    EXPECT_EQ(sent["attachments"].size(), 1u) << sent.dump();

    // The message shows in the sent list.
    showTab("Sent");
    // The active controller is read after the click on the tab. The cast gives null if another
    // tab's controller is still active, and the assertion below catches that.
    auto sentList = std::dynamic_pointer_cast<VNTMessagesViewControllerOSX>(main()->tabsController()->activeController());
    ASSERT_TRUE(sentList);
    EXPECT_TRUE(waitFor([&] {
        // The items are optional: a list without a value counts as not ready yet, and so does one
        // with no row or with two.
        const auto items = sentList->remoteList()->visibleItems();
        return items && items->size() == 1;
    })) << "the sent list does not show the message";

    // A file link made by dropping a file from a file manager onto the list.
    showTab("My Files");
    auto table = main()->myFilesTableViewController()->tableView();
    dropFile(table, file("plan.txt"));
    ASSERT_FALSE(HasFatalFailure());
    kit::Ref<VNTFileLink> link;
    ASSERT_TRUE(waitFor([&] {
        const auto items = fileLinks()->visibleItems();
        // Assigned anew at each poll, so the link kept is the one from the poll that succeeded. A
        // row that still has a file URL, such as one for the local plan.txt, keeps the wait going
        // until it has a server URL and the server counts one link.
        link = items && items->size() == 1 ? std::dynamic_pointer_cast<VNTFileLink>(items->front()) : nullptr;
        return link && link->url() && !link->url()->isFileURL() && server_->fileLinks(kEmail).size() == 1;
    })) << "the dropped file did not become a link: " << whatTheFileLinkListShows();
    // Pins the starting value. The single click on the switch further down is expected to turn
    // true into false, which would prove nothing if the link began as false.
    EXPECT_TRUE(server_->fileLinks(kEmail).front()["require_authentication"].get<bool>());

    // Its options: the row's Options button, the switch, Submit.
    auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, 0, false));
    // The row's view comes from the table and may be missing or of another class; both give null
    // here. The tools are checked too, since the next steps read their hidden state and their
    // subviews.
    ASSERT_TRUE(cell && cell->tools());
    // The tools appear with the pointer over the row, so the mouse has to move there first, and
    // the wait has to end before a tool is clicked.
    QTest::mouseMove(widgetOf(cell), centreOf(cell));
    ASSERT_TRUE(waitFor([&] { return !cell->tools()->isHidden(); })) << "the row shows no tools under the pointer";
    // The first subview of the tools is the Options button. windowOpenedBy compares the windows
    // before and after the click, so it finds the new window without knowing its title, and gives
    // null if none appears in time.
    auto optionsWindow = windowOpenedBy([&] { click(cell->tools()->subviews().front()); });
    ASSERT_TRUE(optionsWindow);
    auto options = std::dynamic_pointer_cast<VNTFileLinkOptionsViewControllerOSX>(optionsWindow->contentViewController());
    ASSERT_TRUE(options);
    click(options->requireAuthenticationSwitch());
    // The flipped switch is sent by Submit, so the server is polled for the new value after this
    // click and not after the one on the switch.
    click(options->submitButton());
    EXPECT_TRUE(waitFor([&] {
        const auto links = server_->fileLinks(kEmail);
        return links.size() == 1 && !links.front()["require_authentication"].get<bool>();
    })) << "the changed option did not reach the server";
    EXPECT_TRUE(waitFor([&] { return !optionsWindow->isVisible(); }));

    // Deleted through the row's menu; the Delete key of the list deletes nothing.
    click(cell);
    // Pressed straight after a click on the row, which is when a person would expect the key to
    // act on it. The result is checked later, once the row's menu is open.
    QTest::keyClick(widgetOf(table), Qt::Key_Delete);
    // Sent through QTest because the click helper can aim at the view's centre alone; this point
    // lies 40 pixels to the left of it.
    QTest::mouseClick(widgetOf(cell), Qt::RightButton, Qt::NoModifier, centreOf(cell) + QPoint(-40, 0));
    QMenu* rowMenu = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // The pointer is set inside the condition. A popup that is not a menu casts to null and
        // the wait goes on, so after success rowMenu is a visible menu.
        return (rowMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) && rowMenu->isVisible();
    })) << "a right click on the row opened no menu";
    // Checked here and not right after the key press: waiting for the menu has let events run, so
    // a deletion started by the key has had time to reach the server.
    EXPECT_EQ(server_->fileLinks(kEmail).size(), 1u) << "the Delete key deleted the link";
    for (auto* action : rowMenu->actions()) {
        if (action->text() == "Delete") {
            // Triggers the action by its text instead of by a click at a position. If no action is
            // called Delete, nothing happens and the wait below fails.
            action->trigger();
        }
    }
    // The server is checked before the list, so a failure tells a deletion that was never made
    // from a row that was not removed.
    EXPECT_TRUE(waitFor([&] { return server_->fileLinks(kEmail).empty(); })) << "the link was not deleted";
    EXPECT_TRUE(waitFor([&] {
        const auto items = fileLinks()->visibleItems();
        return items && items->empty();
    })) << "the deleted link stays in the list: " << whatTheFileLinkListShows();

    // A file request from its compose window.
    auto requestWindow = windowOpenedBy([&] { click(main()->buttonFileRequest()); });
    ASSERT_TRUE(requestWindow);
    auto request = std::dynamic_pointer_cast<VNTFileRequestComposeControllerOSX>(requestWindow->contentViewController());
    ASSERT_TRUE(request);
    // The same helper fills both kinds of compose window, because it takes their common base,
    // VNTComposeController.
    write(request, "Your receipts");
    ASSERT_FALSE(HasFatalFailure());
    click(request->sendButton());
    ASSERT_TRUE(waitFor([&] { return server_->fileRequests(kEmail).size() == 1; })) << "no file request was sent";
    EXPECT_EQ(server_->fileRequests(kEmail).front()["subject"], "Your receipts");
}

// Runs without signing in: the preferences are opened by their action while the client is still at
// the sign-in step.
TEST_F(EndToEndOnScreenTest, PreferencesShowEachPaneChosenInTheirToolbar) {
    auto preferences = windowOpenedBy([&] { kit::Application::shared()->sendAction("showPreferences:", nullptr, nullptr); });
    ASSERT_TRUE(preferences);
    auto* widget = widgetOf(preferences->contentView());
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->windowTitle(), "General");
    auto* toolbar = widget->findChild<QToolBar*>();
    ASSERT_TRUE(toolbar && toolbar->isVisible()) << "the preferences show no toolbar of panes";
    // General is the pane shown first, so it comes last here. At the start of the loop it would
    // pass without any switch; at the end it proves that the window can go back to it.
    for (const char* pane : {"Network", "Account", "General"}) {
        QAction* item = nullptr;
        for (auto* action : toolbar->actions()) {
            // Keeps the earlier match when the text differs, so item stays null only if no action
            // carries the pane's name.
            item = action->text() == pane ? action : item;
        }
        ASSERT_TRUE(item) << "no toolbar item " << pane;
        // The click goes to the button that the toolbar made for the action, not to the action
        // itself, so a button that is not wired up would be noticed.
        QTest::mouseClick(toolbar->widgetForAction(item), Qt::LeftButton);
        pump();
        // The widget is looked up again at each poll, and widgetOf flushes a frame each time,
        // which brings a changed title to the Qt window.
        ASSERT_TRUE(waitFor([&] { return widgetOf(preferences->contentView())->windowTitle() == pane; }))
            << "the window did not switch to " << pane;
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(preferences->title(), pane);
        if (std::string(pane) == "Network") {
            EXPECT_TRUE(std::dynamic_pointer_cast<VNTPreferencesNetworkViewController>(
                preferences->contentViewController()));
        }
    }
}

// The menu of a file-link row opens where the person asked for it: at the pointer for a
// right click, at the row's More button for a click on it; the row is outlined while the
// menu is open.
TEST_F(EndToEndOnScreenTest, AFileLinkRowsMenuOpensAtThePointerOrItsMoreButtonWithTheRowOutlined) {
    signInThroughTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    auto table = main()->myFilesTableViewController()->tableView();
    dropFile(table, file("plan.txt"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return server_->fileLinks(kEmail).size() == 1 && table->numberOfRows() == 1; }));
    // The list reloads once the upload is over; its rows are made anew then.
    ASSERT_TRUE(waitFor([&] { return !fileLinks()->itemsLoading() && main()->operationQueue()->operationCount() == 0; }));
    // The reloaded row's views are made in a frame after it.
    kit::Ref<VNTRemoteListCell> cell;
    kit::Ref<VNTTableRowView> row;
    // Both views are fetched again at each poll, since a view from before the reload could belong
    // to a row that is gone. The pair kept is the one from the last poll.
    ASSERT_TRUE(waitFor([&] {
        cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, 0, false));
        row = std::dynamic_pointer_cast<VNTTableRowView>(table->rowViewAtRow(0, false));
        return cell && row && cell->tools();
    }));
    auto* widget = widgetOf(cell);
    // Waits for a visible menu and hands back the pointer. It is null when no popup is open or the
    // popup is not a menu, which the callers assert on.
    const auto openMenu = [] {
        QMenu* menu = nullptr;
        waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) && menu->isVisible(); });
        return menu;
    };
    // Separators are left out, so the expected lists name just the entries a person can choose.
    const auto titles = [](QMenu* menu) {
        QStringList shown;
        for (auto* action : menu->actions()) {
            if (!action->isSeparator()) {
                shown << action->text();
            }
        }
        return shown;
    };

    // Kept in a variable because the menu's position is compared with this same point below. It is
    // off the centre, so a menu placed at the middle of the row would fail.
    const QPoint pointer = centreOf(cell) + QPoint(-40, 0);
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, pointer);
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu) << "a right click on the row opened no menu";
    EXPECT_EQ(titles(menu), QStringList({"Copy link", "Show Options", "Delete"}));
    // manhattanLength adds the horizontal and vertical distances: an offset of 3 and 1 pixels
    // gives 4 and passes, 3 and 2 gives 5 and fails.
    EXPECT_LE((menu->pos() - widget->mapToGlobal(pointer)).manhattanLength(), 4) << "the menu is not at the pointer";
    EXPECT_TRUE(row->isHighlighted()) << "the row is not outlined while its menu is open";
    // The two waits after Escape matter for the second half: while the old popup is still active,
    // openMenu could return it in place of the one More opens.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !row->isHighlighted(); }));
    EXPECT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));

    QTest::mouseMove(widget, centreOf(cell));
    ASSERT_TRUE(waitFor([&] { return !cell->tools()->isHidden(); }));
    // More is the last subview of the tools, as Options is the first.
    auto more = cell->tools()->subviews().back();
    click(more);
    menu = openMenu();
    ASSERT_TRUE(menu) << "More opened no menu";
    EXPECT_EQ(titles(menu), QStringList({"Copy link", "Show Options", "Delete"}));
    // The button's rectangle in screen coordinates, to match menu->pos(), which is global for a
    // popup.
    const QRect button(widget->mapToGlobal(presenter().rectInWidget(more).topLeft()), presenter().rectInWidget(more).size());
    EXPECT_LE(std::abs(menu->pos().x() - button.left()), 4) << "the menu is not at the More button";
    // The menu may start at the button's lower or upper edge. For a button 20 high with its top at
    // 100, bottom() is 119 and the allowance is 24, so a menu at 100 is 19 away and passes.
    EXPECT_LE(std::abs(menu->pos().y() - button.bottom()), button.height() + 4) << "the menu is not at the More button";
    EXPECT_TRUE(row->isHighlighted());
    menu->close();
    EXPECT_TRUE(waitFor([&] { return !row->isHighlighted(); }));
}

// Closing the sign-in window leaves no window; an activation from outside (a second start,
// the launcher, the desktop entry) then opens the default window again.
TEST_F(EndToEndOnScreenTest, ReturnInThePasswordFieldWaitsForTheServerCheckAndThenSignsIn) {
    auto auth = delegate_->authWindowController();
    ASSERT_TRUE(auth && auth->window()->isVisible());
    auto view = auth->authenticationController();
    // Sends Return to whichever field is being edited, so a call to type or a click on a field has
    // to come first. The assertion leaves the lambda, not the test.
    const auto pressReturn = [] {
        auto* editor = kit::qt::QtFieldEditor::shared()->currentEditor();
        ASSERT_TRUE(editor) << "no field is edited";
        QTest::keyClick(editor, Qt::Key_Return);
        pump();
    };
    type(view->serverPathTextField(), QString::fromStdString(server_->baseURL()));
    // At this step Return starts the check of the server. The credentials must be visible and the
    // check over before another address is typed.
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return view->credentialsVisible() && !view->connecting(); }));

    // Another server, which takes the connection and never answers: its check goes on while
    // the person types the password and presses Return.
    LoopbackListener silent;
    type(view->serverPathTextField(), QString("127.0.0.1:%1").arg(silent.port()));
    pressReturn();
    // Asserted without a wait: the check has to be running once the events of Return are handled,
    // and it lasts because the listener does not answer.
    ASSERT_TRUE(view->connecting());
    type(view->usernameTextField(), kEmail);
    type(view->passwordTextField(), kPassword);
    EXPECT_FALSE(view->loginButton()->isEnabled()) << "typing offers Login while the server is checked";
    // Return with the form filled in but the server unchecked. It must neither end the check nor
    // send a login, which the count of zero on the first server confirms.
    pressReturn();
    EXPECT_TRUE(view->connecting());
    EXPECT_EQ(server_->requestCount(testserver::Endpoint::Login), 0u);

    // Back to the first server: once its check is done, Return in the password field signs in.
    silent.close();
    // Closing the listener ends the pending check. The wait keeps the next address from being
    // typed while that check still runs.
    ASSERT_TRUE(waitFor([&] { return !view->connecting(); }));
    type(view->serverPathTextField(), QString::fromStdString(server_->baseURL()));
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return !view->connecting() && view->loginButton()->isEnabled(); }));
    // Opens the editor over the password field again, since pressReturn sends its key to the
    // current editor and the last one edited was the server field.
    click(view->passwordTextField());
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return VNTAccount::shared()->authenticated(); })) << "Return did not sign in";
    // Exactly one login: the Return pressed during the check was dropped, not kept and sent later
    // together with this one.
    EXPECT_EQ(server_->requestCount(testserver::Endpoint::Login), 1u);
}

// The focus goes where typing goes on: at the server step Return shows the credentials with
// the e-mail field edited; a returning user (after Sign Out) finds the server row whole, with
// nothing of the hidden credentials drawn over Login, the server field edited, and after
// Return the password; after a wrong password the password again.
TEST_F(EndToEndOnScreenTest, TheSignInFormIsWholeAndTheFocusGoesWhereTypingGoesOn) {
    auto auth = delegate_->authWindowController();
    ASSERT_TRUE(auth && auth->window()->isVisible());
    auto* editors = kit::qt::QtFieldEditor::shared();
    // Asks both that the window's first responder is the field and that an editor is visible. The
    // editor is reached through one shared object, so its visibility alone would not tell which
    // field is edited.
    const auto edited = [&](const kit::Ref<kit::TextField>& field) {
        return waitFor([&] {
            auto* editor = editors->currentEditor();
            return field->window() && field->window()->firstResponder() == field && editor && editor->isVisible();
        });
    };
    const auto pressReturn = [&] {
        auto* editor = editors->currentEditor();
        ASSERT_TRUE(editor) << "no field is edited";
        QTest::keyClick(editor, Qt::Key_Return);
        pump();
    };
    auto view = auth->authenticationController();
    type(view->serverPathTextField(), QString::fromStdString(server_->baseURL()));
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return view->credentialsVisible() && !view->connecting(); }));
    EXPECT_TRUE(edited(view->usernameTextField())) << "typing after the server check goes nowhere";
    // Typed straight into the current editor. The type helper would click the field first and so
    // hide a focus that had not moved by itself.
    QTest::keyClicks(editors->currentEditor(), kEmail);
    type(view->passwordTextField(), kPassword);
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return main() && VNTAccount::shared()->authenticated(); }));

    auto application = kit::Application::shared();
    auto signOut = application->mainMenu()->itemWithTitle("Sign Out");
    ASSERT_TRUE(signOut);
    // Sends the menu item's own action to its own target with the item as sender, so the test
    // follows whatever the menu is set up to do.
    application->sendAction(signOut->action(), signOut->target(), signOut);
    ASSERT_TRUE(waitFor([&] {
        // Signing out must bring a new sign-in window controller. The old one is still held by
        // auth, so the comparison cannot be misled by a new object at the same address.
        auto shown = delegate_->authWindowController();
        return shown && shown != auth && shown->window()->isVisible() && !VNTAccount::shared()->authenticated();
    }));
    auth = delegate_->authWindowController();
    // The view has to be fetched again as well, since the earlier one belongs to the window from
    // before the sign-out.
    view = auth->authenticationController();
    auto* widget = widgetOf(view->view());
    ASSERT_TRUE(widget);
    pump();
    EXPECT_FALSE(view->credentialsVisible());
    // Direct children have their geometry in this widget's coordinates, so it can be compared with
    // rect(). In a widget 400 wide, a visible child at x 380 with a width of 30 would reach past
    // the edge and fail. Children that are windows of their own are skipped.
    for (const auto* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow()) {
            EXPECT_TRUE(widget->rect().contains(child->geometry()))
                << child->metaObject()->className() << " reaches past the sign-in window's edges";
        }
    }
    EXPECT_TRUE(edited(view->serverPathTextField())) << "the returning user's sign-in edits no field it shows";
    // Nothing is typed before this Return, so the server field must still hold the address from
    // the first sign-in.
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return view->credentialsVisible() && !view->connecting(); }));
    EXPECT_EQ(view->usernameTextField()->stringValue(), kEmail);
    ASSERT_TRUE(edited(view->passwordTextField())) << "typing after the server check goes nowhere";

    QTest::keyClicks(editors->currentEditor(), "wrong horse");
    pressReturn();
    ASSERT_TRUE(waitFor([&] {
        // The count is two: the first sign-in and this wrong password. The count alone is not
        // enough, since the server records the request before the client has handled the refusal,
        // so the form must be ready again too.
        return server_->requestCount(testserver::Endpoint::Login) == 2 && !view->connecting() &&
               view->loginButton()->isEnabled();
    }));
    ASSERT_TRUE(edited(view->passwordTextField())) << "after a wrong password typing goes nowhere";
    // Nothing is cleared here. If the wrong text stayed in front of the new one, the password sent
    // would not match and the last wait would fail.
    QTest::keyClicks(editors->currentEditor(), kPassword);
    pressReturn();
    EXPECT_TRUE(waitFor([&] { return VNTAccount::shared()->authenticated(); })) << "the second try did not sign in";
}

// Ctrl+W, the application menu's Close Window, closes the key window where its delegate lets
// it: Preferences close, the main window stays (its delegate keeps it).
TEST_F(EndToEndOnScreenTest, CtrlWClosesTheKeyWindowWhereItsDelegateAllowsIt) {
    signInThroughTheWindow();
    delegate_->showPreferences(nullptr);
    auto preferences = delegate_->preferencesWindowController()->window();
    // Being visible is not enough: Ctrl+W acts on the key window, so the key must not be sent
    // before Preferences has that role.
    ASSERT_TRUE(waitFor([&] { return preferences->isVisible() && preferences->isKeyWindow(); }));
    QTest::keyClick(widgetOf(preferences->contentView()), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return !preferences->isVisible(); })) << "Ctrl+W left Preferences open";

    auto mainWindow = main()->view()->window();
    // Preferences was the key window until now, so the main window is made key before it gets the
    // same shortcut.
    mainWindow->makeKeyAndOrderFront();
    pump();
    QTest::keyClick(widgetOf(main()->view()), Qt::Key_W, Qt::ControlModifier);
    // A window that stays open gives no event to wait for, and a wait for it to be visible would
    // succeed at once. The fixed 200 gives a wrong close time to show.
    pump(200);
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(EndToEndOnScreenTest, ActivationWithNoWindowShownOpensTheDefaultWindow) {
    auto auth = delegate_->authWindowController();
    ASSERT_TRUE(auth && auth->window()->isVisible());
    auto* widget = widgetOf(auth->window()->contentView());
    ASSERT_TRUE(widget);
    widget->close();  // the close button
    ASSERT_TRUE(waitFor([&] { return !auth->window()->isVisible(); }));
    pump();
    kit::Application::shared()->reopen();
    ASSERT_TRUE(waitFor([&] {
        auto shown = delegate_->authWindowController();
        // The controller is read again at each poll, as the activation may bring a different one,
        // and the Qt widget itself must be visible, not just the client's window object.
        auto* shownWidget = shown ? widgetOf(shown->window()->contentView()) : nullptr;
        return shownWidget && shownWidget->isVisible();
    })) << "the activation showed no window";
}

}  // namespace

namespace {

// The card written here is one person with two e-mail addresses. The counts further down follow
// from it: two rows in the picker and two check boxes in the token's menu. It is on disk before
// the sign-in and the compose window.
TEST_F(EndToEndOnScreenTest, APersonTakesRecipientsFromTheAddressBookInANewMessage) {
    fs::create_directories(home_.dataHome() / "contacts");
    std::ofstream(home_.dataHome() / "contacts" / "book.vcf")
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\nEMAIL:john@example.com\r\n"
           "EMAIL:js@work.example.com\r\nEND:VCARD\r\n";
    signInThroughTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    auto compose = openNewMessage();
    ASSERT_TRUE(compose) << "New Message opened no compose window";

    // The "+" beside To opens the address book next to it; a click on an address adds it.
    click(compose->recipientsPlusButton());
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; })) << "no contact picker";
    QWidget* picker = QApplication::activePopupWidget();
    const QRect plus = presenter().rectInWidget(compose->recipientsPlusButton());
    // Compares the popup's top with the button's lower edge, both in screen coordinates, and
    // allows 4 pixels either way.
    EXPECT_LE(std::abs(picker->geometry().top() - widgetOf(compose->recipientsPlusButton())->mapToGlobal(plus.bottomLeft()).y()), 4);
    saveScreenshot(picker, "compose-contact-picker");
    auto* rows = picker->findChild<QListWidget*>();
    ASSERT_TRUE(rows && rows->count() == 2);
    // Item 1 is the second address. The click goes to the viewport because an item view takes its
    // mouse events there, and visualItemRect is in the viewport's coordinates.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(1)).center());
    ASSERT_TRUE(waitFor([&] { return compose->toTokenField()->objectValue().size() == 1; })) << "nothing was added";
    // The field's text is the person's name, although the row clicked stood for an address.
    EXPECT_EQ(compose->toTokenField()->stringValue(), "John Smith");

    // Typing in Cc offers the address book's people in the editor's completion list.
    type(compose->ccTokenField(), "Jo");
    // The shared editor object serves plain and token fields alike. The cast makes sure a token
    // editor opened over Cc, since only that type gives the completer used next.
    auto* cc = dynamic_cast<kit::qt::QtTokenEditor*>(kit::qt::QtFieldEditor::shared()->currentEditor());
    ASSERT_TRUE(cc);
    QAbstractItemView* completions = cc->completer()->popup();
    ASSERT_TRUE(waitFor([&] { return completions->isVisible(); })) << "no completions";
    // A completion reads as name, long dash, address, and the person's first address leads the
    // list.
    EXPECT_EQ(completions->model()->index(0, 0).data().toString().toStdString(), "John Smith \u2014 john@example.com");
    saveScreenshot(completions, "compose-completions");
    QTest::keyClick(completions, Qt::Key_Return);
    // The typed "Jo" must have been replaced by the chosen person; text left beside the token
    // could make a second entry.
    ASSERT_EQ(compose->ccTokenField()->objectValue().size(), 1u);

    // The token's menu lists the person's addresses with check boxes, the first one ticked.
    QContextMenuEvent menuClick(QContextMenuEvent::Mouse, QPoint(10, cc->height() / 2),
                                cc->mapToGlobal(QPoint(10, cc->height() / 2)));
    // The context-menu event is built by hand and sent to the editor. Its point is 10 pixels from
    // the left edge at half height, where the single token lies.
    QApplication::sendEvent(cc, &menuClick);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    saveScreenshot(menu, "compose-token-menu");
    QList<QCheckBox*> boxes;
    for (auto* action : menu->actions()) {
        // The check boxes sit in widget actions, so plain entries such as Done are passed over.
        if (auto* row = qobject_cast<QWidgetAction*>(action)) {
            boxes << qobject_cast<QCheckBox*>(row->defaultWidget());
        }
    }
    // Asserted before the boxes are indexed, so a menu with fewer of them ends the test here.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text().toStdString(), "john@example.com");
    // The completion chosen was the one with the first address, so that box is ticked and the
    // other is not.
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_FALSE(boxes[1]->isChecked());
    EXPECT_EQ(menu->actions().back()->text().toStdString(), "Done");
    menu->close();
}

}  // namespace

namespace {

// Reads every message box that shows, then closes it, as the person does.
class MessageReader : public QObject {
public:
    // Looks for visible message boxes every 20 milliseconds. A Qt timer also fires inside the
    // nested event loop of a modal box, so an alert that blocks its caller is still read and
    // closed, and the test does not hang.
    MessageReader() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (auto* widget : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    // The text is stored before the box is rejected, since closing it may let its
                    // owner destroy it. Main and informative text are joined, so a search finds a
                    // word in either.
                    read.push_back((box->text() + "\n" + box->informativeText()).toStdString());
                    box->reject();
                }
            }
        });
        timer_.start(20);
    }
    // The messages in the order they were seen. Tests read it while the timer goes on adding to
    // it.
    std::vector<std::string> read;

private:
    QTimer timer_;
};

// The client as the launcher or the share sheet starts it for a signed-in account, without
// the authority of its server's certificate.
class UntrustedServerTest : public DesktopClientTest {
protected:
    // Replaces the base SetUp, because the order differs: the server must run before its address
    // and key can be stored, and the account must be saved before launch() so that the client
    // starts signed in.
    void SetUp() override {
        startServer();
        ASSERT_EQ(HostProcess::prepare(true, "", "com.vantora.tests.onscreen"), std::nullopt);
        // Leaves no additional certificates in force, so the client's first load meets a server
        // certificate whose issuer it does not know.
        ASSERT_EQ(kit::TrustSettings::setAdditionalCertificatesFile(""), nullptr);
        auto account = VNTAccount::shared();
        account->setApiUrlString(server_->baseURL(), true);
        account->setUsername(kEmail);
        // The key comes straight from the server object, so the account is signed in without a
        // login over the untrusted connection.
        account->setToken(server_->issueApiKey(kEmail));
        account->save();
        launch();
    }

    // Reads the messages from the start until the client is gone: a load that fails after
    // the test's own check still shows its alert while the test ends.
    MessageReader person;
};

// What cannot be loaded is said on the screen, with why: the certificate is not trusted.
TEST_F(UntrustedServerTest, AFailedLoadSaysWhyOnTheScreen) {
    // The main controller is tested first because it may not exist yet in the first polls.
    ASSERT_TRUE(waitFor([&] { return main() && main()->view()->window()->isVisible(); }));
    auto files = main()->myFilesTableViewController();
    // Gives an empty string when no error is visible in the list, including when the error view or
    // one of its ancestors is hidden. A visible error gives at least the line break between its
    // two labels, so empty reliably means that no error is shown.
    const auto shownInTheList = [&] {
        auto view = files ? files->errorView() : nullptr;
        if (!view || !view->presentingError() || view->isHiddenOrHasHiddenAncestor()) {
            return std::string();
        }
        return (view->whatLabel() ? view->whatLabel()->stringValue() : std::string()) + "\n" +
               (view->whyLabel() ? view->whyLabel()->stringValue() : std::string());
    };
    // The reason may reach the person as an alert or in the list, and either will do. Alerts
    // arrive in person.read while the wait runs the event loop.
    const auto told = [&] {
        for (const auto& text : person.read) {
            if (text.find("certificate") != std::string::npos) return true;
        }
        return shownInTheList().find("certificate") != std::string::npos;
    };
    ASSERT_TRUE(waitFor(told, std::chrono::seconds(20))) << "nothing on the screen says why the list is empty; seen: "
                               << (person.read.empty() ? shownInTheList() : person.read.front()) << "; requests: "
                               << server_->requests().size();

    // Once the certificate is trusted, Reload loads the list and the error goes.
    ASSERT_EQ(kit::TrustSettings::setAdditionalCertificatesFile(server_->caFilePath().string()), nullptr);
    auto reload = main()->buttonReload();
    ASSERT_TRUE(waitFor([&] { return reload && !reload->isHiddenOrHasHiddenAncestor(); }, std::chrono::seconds(20)));
    click(reload);
    // Both are required: a list that has loaded could still show the old error, and an error that
    // is gone does not mean the items came.
    EXPECT_TRUE(waitFor([&] { return files->remoteList()->itemsLoaded() && shownInTheList().empty(); },
                        std::chrono::seconds(20)))
        << "still shown: " << shownInTheList() << "; requests: " << server_->requests().size();
    // Confirms that the load really reached the server.
    EXPECT_FALSE(server_->requests().empty());
}

// A file handed over while the server cannot be trusted stays in the list, with why it
// was not uploaded.
TEST_F(UntrustedServerTest, AHandedOverFileStaysWithItsFailure) {
    ASSERT_TRUE(waitFor([&] { return main() && main()->view()->window()->isVisible(); }));
    auto list = main()->myFilesTableViewController()->remoteList();
    // Calls the list's upload directly, as a file handed over from outside comes without a click
    // or a drop. The file exists by then, since file() writes it before returning its path.
    list->uploadFilesAtURLs({kit::URL::fileURLWithPath(file("report.txt"))});
    // Answers the reason for the failure only while the list holds exactly one row, so waiting for
    // its text also proves that the row was kept. The return type is written out because the empty
    // braces give the compiler nothing to deduce it from.
    const auto failure = [&]() -> std::string {
        const auto items = list->allItems();
        if (!items || items->size() != 1) {
            return {};
        }
        auto error = list->itemOperation()->lastErrorForItem(items->front());
        // An error without a reason gives an empty string, the same as no error, so the wait goes
        // on in both cases.
        return error ? VantoraUtils::whyNearest(error).value_or("") : std::string();
    };
    EXPECT_TRUE(waitFor([&] { return failure().find("certificate") != std::string::npos; },
                        std::chrono::seconds(20)))
        << "rows: " << (list->allItems() ? list->allItems()->size() : 0) << "; shown: " << failure()
        << "; alerts: " << person.read.size() << " " << (person.read.empty() ? "" : person.read.front());
}

}  // namespace
