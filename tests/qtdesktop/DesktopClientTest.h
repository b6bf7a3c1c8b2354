#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <chrono>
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
#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "HostSupport/HostProcess.h"
#include "PresenterTestSupport.h"
#include "ScopedTemporaryHome.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTTabView.h"
#include "VantoraDesktop/DesktopAppDelegate.h"
#include "appkit/Storyboard.h"
#include "qt/QtFieldEditor.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "testserver/TestServer.h"

namespace desktop_testing {

namespace fs = std::filesystem;
using kit::qt::QtPresenter;

inline constexpr const char* kEmail = "ann@example.com";
inline constexpr const char* kPassword = "correct horse";
inline constexpr const char* kRecipient = "bob@example.com";

// The desktop client as its program runs it, on Qt's offscreen platform against a local
// HTTPS server, used by a person only through Qt's mouse, keyboard and drop events on the
// presenter's widgets. Every wait is for a condition, bounded generously for a slow machine.
class DesktopClientTest : public kit::qt::testing::PresenterTest {
protected:
    void SetUp() override {
        startServer();
        ASSERT_EQ(HostProcess::prepare(true, server_->caFilePath().string(), "com.vantora.tests.onscreen"),
                  std::nullopt);
        launch();
    }

    void startServer() {
        server_ = testserver::TestServer::httpsWithUser(home_.root() / "ca", kEmail, kPassword);
        ASSERT_EQ(server_->start(), nullptr);
    }

    // The desktop application launched as its program launches it.
    void launch() {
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

    static bool waitFor(const std::function<bool()>& condition,
                        std::chrono::seconds bound = std::chrono::seconds(120)) {
        return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + bound);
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

    // Opens New Message from the main window as a person does once the account's rights are
    // known; answers its controller, none when no compose window opened.
    kit::Ref<VNTMessageComposeControllerOSX> openNewMessage() {
        if (!waitFor([&] { return main()->buttonNewMessage()->isEnabled(); })) {
            return nullptr;
        }
        auto window = windowOpenedBy([&] { click(main()->buttonNewMessage()); });
        return window ? std::dynamic_pointer_cast<VNTMessageComposeControllerOSX>(window->contentViewController())
                      : nullptr;
    }

    // Fills a compose window's recipient, subject and text, as a person types them.
    static void write(const kit::Ref<VNTComposeController>& compose, const std::string& subject) {
        type(compose->toTokenField(), kRecipient);
        type(compose->subjectTextField(), QString::fromStdString(subject));
        type(compose->messageTextView(), "Please have a look.");
        ASSERT_EQ(compose->subjectTextField()->stringValue(), subject);
    }

    kit::Ref<VNTRemoteList> fileLinks() const { return main()->myFilesTableViewController()->remoteList(); }

    // What the file-link list holds and the server has, for the message of a failed wait:
    // each row's name and kind (a link of the server, an upload in flight, a failed upload
    // with why, or a local file), whether a load runs, and the server's links.
    std::string whatTheFileLinkListShows() const {
        const auto list = fileLinks();
        const auto items = list->visibleItems();
        std::string seen = "the list shows " + std::to_string(items ? items->size() : 0) + " row(s)";
        for (const auto& item : items.value_or(VNTRemoteListItemArray{})) {
            const auto link = std::dynamic_pointer_cast<VNTFileLink>(item);
            const auto url = link ? link->url() : std::nullopt;
            std::string kind = !link ? "not a file link" : url && !url->isFileURL() ? "a link" : "a local file";
            if (list->hasUploadPendingForItem(item)) {
                kind += ", uploading";
            }
            if (auto failure = list->itemOperation()->lastErrorForItem(item)) {
                kind += ", failed: " + VantoraUtils::whatNearestOrDefault(failure) + " " +
                        VantoraUtils::whyNearest(failure).value_or("");
            }
            seen += "; \"" + item->remoteItemName() + "\" (" + kind + ")";
        }
        seen += list->itemsLoading() ? "; a load runs" : "; no load runs";
        seen += "; the server has " + std::to_string(server_->fileLinks(kEmail).size()) + " link(s)";
        return seen;
    }

    ScopedTemporaryHome home_;
    std::unique_ptr<testserver::TestServer> server_;
    kit::Ref<DesktopAppDelegate> delegate_;
    std::string bundleKey_;
};

}  // namespace desktop_testing
