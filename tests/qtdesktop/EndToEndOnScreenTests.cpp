#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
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
#include "PresenterTestSupport.h"
#include "ScopedTemporaryHome.h"
#include "Utilities/ui/VNTTabView.h"
#include "VantoraDesktop/DesktopAppDelegate.h"
#include "appkit/Storyboard.h"
#include "qt/QtFieldEditor.h"
#include "qt/QtTokenEditor.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "testserver/TestServer.h"

namespace {

namespace fs = std::filesystem;
using kit::qt::QtPresenter;

constexpr const char* kEmail = "ann@example.com";
constexpr const char* kPassword = "correct horse";
constexpr const char* kRecipient = "bob@example.com";

// The desktop client as its program runs it, on Qt's offscreen platform against a local
// HTTPS server, used by a person only through Qt's mouse, keyboard and drop events on the
// presenter's widgets. Every wait is for a condition, bounded generously for a slow machine.
class EndToEndOnScreenTest : public kit::qt::testing::PresenterTest {
protected:
    void SetUp() override {
        server_ = testserver::TestServer::httpsWithUser(home_.root() / "ca", kEmail, kPassword);
        ASSERT_EQ(server_->start(), nullptr);
        ASSERT_EQ(HostProcess::prepare(true, server_->caFilePath().string(), "com.vantora.tests.onscreen"),
                  std::nullopt);
        bundleKey_ = kit::Storyboard::keyForBundle(kit::Bundle::mainBundle());
        delegate_ = kit::make<DesktopAppDelegate>();
        DesktopAppDelegate::registerMainStoryboard(bundleKey_);
        delegate_->installMainMenu();
        kit::Application::shared()->setDelegate(delegate_);
        kit::Application::shared()->finishLaunching();
        fs::create_directories(home_.temporary() / "files");
    }

    void TearDown() override {
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        VNTApi::shared()->queue()->runLoopUntilFinished();
        pump(50);
        delegate_.reset();
        PresenterTest::TearDown();
        kit::Storyboard::unregisterStoryboard(bundleKey_, VNTAppDelegate::kMainStoryboardName);
        server_->stop();
    }

    static bool waitFor(const std::function<bool()>& condition) {
        return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + std::chrono::seconds(120));
    }

    std::string file(const std::string& name) const {
        const auto path = home_.temporary() / "files" / name;
        std::ofstream(path) << "contents of " << name << "\n";
        return path.string();
    }

    static QWidget* widgetOf(const kit::Ref<kit::View>& view) {
        presenter().flushFrame();
        return view && view->window() ? presenter().widgetForWindow(view->window()) : nullptr;
    }

    // A left click at the view's centre, as the mouse does it.
    static void click(const kit::Ref<kit::View>& view, Qt::MouseButton button = Qt::LeftButton) {
        auto* widget = widgetOf(view);
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, button, Qt::NoModifier, centreOf(view));
        pump();
    }

    // Clicks into the field and types the text into the editor that opens over it.
    static void type(const kit::Ref<kit::View>& field, const QString& text) {
        click(field);
        auto* editors = kit::qt::QtFieldEditor::shared();
        ASSERT_TRUE(waitFor([&] { return editors->currentEditor() && editors->currentEditor()->isVisible(); }))
            << "no editor opened over the field";
        QTest::keyClicks(editors->currentEditor(), text);
        pump();
    }

    // The window that the action ordered in.
    static kit::Ref<kit::Window> windowOpenedBy(const std::function<void()>& action) {
        const auto before = kit::Window::windows();
        action();
        kit::Ref<kit::Window> opened;
        waitFor([&] {
            for (const auto& window : kit::Window::windows()) {
                if (window->isVisible() && std::find(before.begin(), before.end(), window) == before.end()) {
                    opened = window;
                }
            }
            return opened != nullptr;
        });
        return opened;
    }

    template <class Dialog>
    static Dialog* shownDialog() {
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    // Chooses the file in the file dialog that opened, by typing its path and pressing Return.
    static void chooseInFileDialog(const std::string& path) {
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(waitFor([&] { return (dialog = shownDialog<QFileDialog>()) != nullptr; }));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        QTest::keyClicks(name, QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
        pump();
    }

    // Plays a file manager's drag of the file over the view and its drop there.
    static void dropFile(const kit::Ref<kit::View>& view, const std::string& path) {
        auto* widget = widgetOf(view);
        ASSERT_TRUE(widget);
        QMimeData files;
        files.setData("text/uri-list", QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded() + "\r\n");
        const QPoint at = centreOf(view);
        QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the list refused the drag";
        QDragMoveEvent move(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        EXPECT_TRUE(drop.isAccepted()) << "the list refused the drop";
        pump();
    }

    kit::Ref<VNTMainViewController> main() const { return delegate_->mainController(); }

    // Clicks the tab of the main window with the title.
    void showTab(const std::string& title) {
        kit::Ref<kit::Button> button;
        for (const auto& subview : main()->tabsController()->view()->subviews()) {
            if (auto tab = std::dynamic_pointer_cast<VNTTabView>(subview); tab && tab->button()->title() == title) {
                button = tab->button();
            }
        }
        ASSERT_TRUE(button) << "no tab " << title;
        click(button);
    }

    void signInThroughTheWindow() {
        auto auth = delegate_->authWindowController();
        ASSERT_TRUE(auth && auth->window()->isVisible()) << "the sign-in window shows at launch";
        auto view = auth->authenticationController();
        type(view->serverPathTextField(), QString::fromStdString(server_->baseURL()));
        click(view->loginButton());
        ASSERT_TRUE(waitFor([&] { return view->credentialsVisible(); })) << "no e-mail and password asked for";
        type(view->usernameTextField(), kEmail);
        type(view->passwordTextField(), kPassword);
        click(view->loginButton());
        ASSERT_TRUE(waitFor([&] {
            return main() && VNTAccount::shared()->authenticated() && main()->view()->window()->isVisible();
        })) << "the main window did not follow the sign-in";
    }

    // Fills a compose window's recipient, subject and text, as a person types them.
    static void write(const kit::Ref<VNTComposeController>& compose, const std::string& subject) {
        type(compose->toTokenField(), kRecipient);
        type(compose->subjectTextField(), QString::fromStdString(subject));
        type(compose->messageTextView(), "Please have a look.");
        ASSERT_EQ(compose->subjectTextField()->stringValue(), subject);
    }

    kit::Ref<VNTRemoteList> fileLinks() const { return main()->myFilesTableViewController()->remoteList(); }

    ScopedTemporaryHome home_;
    std::unique_ptr<testserver::TestServer> server_;
    kit::Ref<DesktopAppDelegate> delegate_;
    std::string bundleKey_;
};

TEST_F(EndToEndOnScreenTest, APersonSendsAMessageLinksAFileAndRequestsFilesThroughTheWindows) {
    signInThroughTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return main()->buttonNewMessage()->isEnabled(); }));

    // A message with an attachment, from the compose window.
    auto composeWindow = windowOpenedBy([&] { click(main()->buttonNewMessage()); });
    ASSERT_TRUE(composeWindow);
    auto compose = std::dynamic_pointer_cast<VNTMessageComposeControllerOSX>(composeWindow->contentViewController());
    ASSERT_TRUE(compose);
    write(compose, "Quarterly numbers");
    ASSERT_FALSE(HasFatalFailure());
    click(compose->uploadAttachmentsButton());
    chooseInFileDialog(file("numbers.csv"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] {
        const auto stored = server_->attachments(kEmail);
        return std::any_of(stored.begin(), stored.end(), [](const auto& a) { return a.filename == "numbers.csv"; }) &&
               compose->sendButton()->isEnabled();
    })) << "the chosen file was not uploaded as an attachment";
    click(compose->sendButton());
    ASSERT_TRUE(waitFor([&] { return server_->sentMessages(kEmail).size() == 1; })) << "no message was sent";
    const auto sent = server_->sentMessages(kEmail).front();
    EXPECT_EQ(sent["subject"], "Quarterly numbers");
    EXPECT_EQ(sent["message"], "Please have a look.");
    EXPECT_NE(sent["recipients"].dump().find(kRecipient), std::string::npos) << sent.dump();
    EXPECT_EQ(sent["attachments"].size(), 1u) << sent.dump();

    // The message shows in the sent list.
    showTab("Sent");
    auto sentList = std::dynamic_pointer_cast<VNTMessagesViewControllerOSX>(main()->tabsController()->activeController());
    ASSERT_TRUE(sentList);
    EXPECT_TRUE(waitFor([&] {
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
        link = items && items->size() == 1 ? std::dynamic_pointer_cast<VNTFileLink>(items->front()) : nullptr;
        return link && link->url() && !link->url()->isFileURL() && server_->fileLinks(kEmail).size() == 1;
    })) << "the dropped file did not become a link";
    EXPECT_TRUE(server_->fileLinks(kEmail).front()["require_authentication"].get<bool>());

    // Its options: the row's Options button, the switch, Submit.
    auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, 0, false));
    ASSERT_TRUE(cell && cell->tools());
    QTest::mouseMove(widgetOf(cell), centreOf(cell));
    ASSERT_TRUE(waitFor([&] { return !cell->tools()->isHidden(); })) << "the row shows no tools under the pointer";
    auto optionsWindow = windowOpenedBy([&] { click(cell->tools()->subviews().front()); });
    ASSERT_TRUE(optionsWindow);
    auto options = std::dynamic_pointer_cast<VNTFileLinkOptionsViewControllerOSX>(optionsWindow->contentViewController());
    ASSERT_TRUE(options);
    click(options->requireAuthenticationSwitch());
    click(options->submitButton());
    EXPECT_TRUE(waitFor([&] {
        const auto links = server_->fileLinks(kEmail);
        return links.size() == 1 && !links.front()["require_authentication"].get<bool>();
    })) << "the changed option did not reach the server";
    EXPECT_TRUE(waitFor([&] { return !optionsWindow->isVisible(); }));

    // Deleted: the row selected with a click, then the Delete key.
    click(cell);
    QTest::keyClick(widgetOf(table), Qt::Key_Delete);
    EXPECT_TRUE(waitFor([&] { return server_->fileLinks(kEmail).empty(); })) << "the link was not deleted";
    EXPECT_TRUE(waitFor([&] {
        const auto items = fileLinks()->visibleItems();
        return items && items->empty();
    }));

    // A file request from its compose window.
    auto requestWindow = windowOpenedBy([&] { click(main()->buttonFileRequest()); });
    ASSERT_TRUE(requestWindow);
    auto request = std::dynamic_pointer_cast<VNTFileRequestComposeControllerOSX>(requestWindow->contentViewController());
    ASSERT_TRUE(request);
    write(request, "Your receipts");
    ASSERT_FALSE(HasFatalFailure());
    click(request->sendButton());
    ASSERT_TRUE(waitFor([&] { return server_->fileRequests(kEmail).size() == 1; })) << "no file request was sent";
    EXPECT_EQ(server_->fileRequests(kEmail).front()["subject"], "Your receipts");
}

TEST_F(EndToEndOnScreenTest, PreferencesShowEachPaneChosenInTheirToolbar) {
    auto preferences = windowOpenedBy([&] { kit::Application::shared()->sendAction("showPreferences:", nullptr, nullptr); });
    ASSERT_TRUE(preferences);
    auto* widget = widgetOf(preferences->contentView());
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->windowTitle(), "General");
    auto* toolbar = widget->findChild<QToolBar*>();
    ASSERT_TRUE(toolbar && toolbar->isVisible()) << "the preferences show no toolbar of panes";
    for (const char* pane : {"Network", "Account", "General"}) {
        QAction* item = nullptr;
        for (auto* action : toolbar->actions()) {
            item = action->text() == pane ? action : item;
        }
        ASSERT_TRUE(item) << "no toolbar item " << pane;
        QTest::mouseClick(toolbar->widgetForAction(item), Qt::LeftButton);
        pump();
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
    auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, 0, false));
    auto row = std::dynamic_pointer_cast<VNTTableRowView>(table->rowViewAtRow(0, false));
    ASSERT_TRUE(cell && row && cell->tools());
    auto* widget = widgetOf(cell);
    const auto openMenu = [] {
        QMenu* menu = nullptr;
        waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) && menu->isVisible(); });
        return menu;
    };
    const auto titles = [](QMenu* menu) {
        QStringList shown;
        for (auto* action : menu->actions()) {
            if (!action->isSeparator()) {
                shown << action->text();
            }
        }
        return shown;
    };

    const QPoint pointer = centreOf(cell) + QPoint(-40, 0);
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, pointer);
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu) << "a right click on the row opened no menu";
    EXPECT_EQ(titles(menu), QStringList({"Copy link", "Show Options", "Delete"}));
    EXPECT_LE((menu->pos() - widget->mapToGlobal(pointer)).manhattanLength(), 4) << "the menu is not at the pointer";
    EXPECT_TRUE(row->isHighlighted()) << "the row is not outlined while its menu is open";
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !row->isHighlighted(); }));
    EXPECT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));

    QTest::mouseMove(widget, centreOf(cell));
    ASSERT_TRUE(waitFor([&] { return !cell->tools()->isHidden(); }));
    auto more = cell->tools()->subviews().back();
    click(more);
    menu = openMenu();
    ASSERT_TRUE(menu) << "More opened no menu";
    EXPECT_EQ(titles(menu), QStringList({"Copy link", "Show Options", "Delete"}));
    const QRect button(widget->mapToGlobal(presenter().rectInWidget(more).topLeft()), presenter().rectInWidget(more).size());
    EXPECT_LE(std::abs(menu->pos().x() - button.left()), 4) << "the menu is not at the More button";
    EXPECT_LE(std::abs(menu->pos().y() - button.bottom()), button.height() + 4) << "the menu is not at the More button";
    EXPECT_TRUE(row->isHighlighted());
    menu->close();
    EXPECT_TRUE(waitFor([&] { return !row->isHighlighted(); }));
}

// Closing the sign-in window leaves no window; an activation from outside (a second start,
// the launcher, the desktop entry) then opens the default window again.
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
        auto* shownWidget = shown ? widgetOf(shown->window()->contentView()) : nullptr;
        return shownWidget && shownWidget->isVisible();
    })) << "the activation showed no window";
}

}  // namespace

namespace {

TEST_F(EndToEndOnScreenTest, APersonTakesRecipientsFromTheAddressBookInANewMessage) {
    fs::create_directories(home_.dataHome() / "contacts");
    std::ofstream(home_.dataHome() / "contacts" / "book.vcf")
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\nEMAIL:john@example.com\r\n"
           "EMAIL:js@work.example.com\r\nEND:VCARD\r\n";
    signInThroughTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return main()->buttonNewMessage()->isEnabled(); }));
    auto composeWindow = windowOpenedBy([&] { click(main()->buttonNewMessage()); });
    ASSERT_TRUE(composeWindow);
    auto compose = std::dynamic_pointer_cast<VNTMessageComposeControllerOSX>(composeWindow->contentViewController());
    ASSERT_TRUE(compose);

    // The "+" beside To opens the address book next to it; a click on an address adds it.
    click(compose->recipientsPlusButton());
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; })) << "no contact picker";
    QWidget* picker = QApplication::activePopupWidget();
    const QRect plus = presenter().rectInWidget(compose->recipientsPlusButton());
    EXPECT_LE(std::abs(picker->geometry().top() - widgetOf(compose->recipientsPlusButton())->mapToGlobal(plus.bottomLeft()).y()), 2);
    saveScreenshot(picker, "compose-contact-picker");
    auto* rows = picker->findChild<QListWidget*>();
    ASSERT_TRUE(rows && rows->count() == 2);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(1)).center());
    ASSERT_TRUE(waitFor([&] { return compose->toTokenField()->objectValue().size() == 1; })) << "nothing was added";
    EXPECT_EQ(compose->toTokenField()->stringValue(), "John Smith");

    // Typing in Cc offers the address book's people in the editor's completion list.
    type(compose->ccTokenField(), "Jo");
    auto* cc = dynamic_cast<kit::qt::QtTokenEditor*>(kit::qt::QtFieldEditor::shared()->currentEditor());
    ASSERT_TRUE(cc);
    QAbstractItemView* completions = cc->completer()->popup();
    ASSERT_TRUE(waitFor([&] { return completions->isVisible(); })) << "no completions";
    EXPECT_EQ(completions->model()->index(0, 0).data().toString().toStdString(), "John Smith \u2014 john@example.com");
    saveScreenshot(completions, "compose-completions");
    QTest::keyClick(completions, Qt::Key_Return);
    ASSERT_EQ(compose->ccTokenField()->objectValue().size(), 1u);

    // The token's menu lists the person's addresses with check boxes, the first one ticked.
    QContextMenuEvent menuClick(QContextMenuEvent::Mouse, QPoint(10, cc->height() / 2),
                                cc->mapToGlobal(QPoint(10, cc->height() / 2)));
    QApplication::sendEvent(cc, &menuClick);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    saveScreenshot(menu, "compose-token-menu");
    QList<QCheckBox*> boxes;
    for (auto* action : menu->actions()) {
        if (auto* row = qobject_cast<QWidgetAction*>(action)) {
            boxes << qobject_cast<QCheckBox*>(row->defaultWidget());
        }
    }
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text().toStdString(), "john@example.com");
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_FALSE(boxes[1]->isChecked());
    EXPECT_EQ(menu->actions().back()->text().toStdString(), "Done");
    menu->close();
}

}  // namespace
