/*
 * Launches the desktop client's delegate by hand and checks which window ends up visible and key
 * after a notice is clicked, the tray icon is clicked or the application is reopened. SetUp plays
 * the launch in order, storyboard first, and the tests then act through the delegate, the
 * notification center or the tray presenter and read the result from the kit windows and their Qt
 * widgets. Qt catches up with the kit windows in flushFrame and sync, so these come before a look
 * at widgets or tray icons. The application, account and storyboard registration outlive a test,
 * which is why TearDown resets them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Common/API/VNTAccount.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "OffscreenPresenter.h"
#include "ScopedTemporaryHome.h"
#include "VantoraDesktop/DesktopAppDelegate.h"
#include "appkit/Alert.h"
#include "appkit/ActivationToken.h"
#include "appkit/Application.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/Bundle.h"
#include "qt/QtStatusItemPresenter.h"
#include "services/UserNotificationCenter.h"

namespace {

// The desktop client's delegate launched on Qt's offscreen platform, signed out, with the
// status item in the menu bar: its sign-in window is what the user works in.
class DesktopWindowForwardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OffscreenPresenter::start(); }
    void SetUp() override {
        bundleKey_ = kit::Storyboard::keyForBundle(kit::Bundle::mainBundle());
        DesktopAppDelegate::registerMainStoryboard(bundleKey_);
        delegate = kit::make<DesktopAppDelegate>();
        auto application = kit::Application::shared();
        application->setDelegate(delegate);
        const kit::Notification launch{"launch", application, {}};
        delegate->applicationWillFinishLaunching(launch);
        // Set between the two launch calls, so that the second one already finds the menu bar
        // among the places where the client shows itself.
        VNTPreferences::shared()->setAvailability(VNTPreferences::kAvailabilityMenuBar |
                                                  VNTPreferences::kAvailabilityDock);
        delegate->applicationDidFinishLaunching(launch);
        kit::qt::QtPresenter::shared()->flushFrame();
    }
    void TearDown() override {
        VNTAccount::shared()->setToken("");
        VNTAccount::shared()->setServerPath("");
        delegate->closeAllWindows();
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        // The delegate goes before the sync, so that the tray presenter sees the status item's
        // owner gone and no icon is carried into the next test.
        delegate.reset();
        kit::qt::QtStatusItemPresenter::shared()->sync();
        kit::Storyboard::unregisterStoryboard(bundleKey_, VNTAppDelegate::kMainStoryboardName);
        kit::Application::setShared(nullptr);
    }

    // Looked up afresh on each call; without a controller the answer is null, which inFront counts
    // as not in front.
    kit::Ref<kit::Window> signIn() const {
        auto controller = delegate->authWindowController();
        return controller ? controller->window() : nullptr;
    }
    // Visible alone is not enough: a window behind another one is visible too, but only the key
    // window takes the user's typing.
    static bool inFront(const kit::Ref<kit::Window>& window) {
        return window && window->isVisible() && window->isKeyWindow();
    }

    // Signed in as far as the windows are concerned: the main window's requests go nowhere.
    void signInWithoutServer() const {
        VNTAccount::shared()->setServerPath("https://127.0.0.1:9");
        VNTAccount::shared()->setToken("key");
        delegate->showMainWindow(false);
        kit::qt::QtPresenter::shared()->flushFrame();
    }
    static QWidget* widgetOf(const kit::Ref<kit::Window>& window) {
        return kit::qt::QtPresenter::shared()->widgetForWindow(window);
    }

    ScopedTemporaryHome home_;
    std::string bundleKey_;
    kit::Ref<DesktopAppDelegate> delegate;
};

TEST_F(DesktopWindowForwardTest, TheLaunchPutsTheStatusItemInTheTrayAndShowsTheSignIn) {
    auto panel = delegate->menuBarPanelController();
    ASSERT_TRUE(panel);
    auto* tray = kit::qt::QtStatusItemPresenter::shared();
    tray->sync();
    EXPECT_NE(tray->trayIcon(panel->statusItem()), nullptr);
    EXPECT_TRUE(inFront(signIn()));
}

TEST_F(DesktopWindowForwardTest, AClickOnANoticeBringsTheWindowTheUserWorksInForward) {
    auto notice = kit::make<kit::UserNotification>();
    notice->setTitle("Upload finished");
    auto center = kit::UserNotificationCenter::defaultUserNotificationCenter();

    // Behind another window of the client.
    delegate->showPreferences(nullptr);
    // Precondition for the click below: while the preferences hold key status the sign-in cannot,
    // so a pass afterwards is the notice's doing.
    ASSERT_TRUE(inFront(delegate->preferencesWindowController()->window()));
    center->userActivate(notice);
    EXPECT_TRUE(inFront(signIn()));

    // Not on the screen at all.
    signIn()->orderOut();
    center->userActivate(notice);
    EXPECT_TRUE(inFront(signIn()));
}

TEST_F(DesktopWindowForwardTest, ATrayClickWhileSignedOutBringsTheSignInForwardInsteadOfThePanel) {
    auto panel = delegate->menuBarPanelController();
    delegate->showPreferences(nullptr);
    // The icon's rectangle is empty, so the pointer at (200, 30) is the only position given;
    // signed in, a click like this could open the panel there.
    kit::qt::QtStatusItemPresenter::shared()->click(panel->statusItem(), QRect(), QPoint(200, 30), Qt::NoModifier);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(inFront(signIn()));
}

TEST_F(DesktopWindowForwardTest, AMinimisedWindowComesBackRaisedAndActiveWithTheDesktopsToken) {
    auto notice = kit::make<kit::UserNotification>();
    auto center = kit::UserNotificationCenter::defaultUserNotificationCenter();
    const struct {
        const char* way;
        std::function<void()> asks;
    } ways[] = {
        {"a second start or the launcher", [] { kit::Application::shared()->reopen(); }},
        {"a click on a notice", [&] { center->userActivate(notice); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QWidget* widget = widgetOf(signIn());
        ASSERT_NE(widget, nullptr);
        // Or-ing the flag in keeps the widget's other states, such as maximised, while it is
        // minimised.
        widget->setWindowState(widget->windowState() | Qt::WindowMinimized);
        delegate->showPreferences(nullptr);
        kit::qt::QtPresenter::shared()->flushFrame();
        // The flushed frame must leave the widget minimised, otherwise the checks after the
        // request would pass without it having restored anything.
        ASSERT_TRUE(widget->isMinimized());
        // Cleared in each round, so that the value read below comes from this round's token and
        // not from the one before.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        kit::ActivationToken::set(std::string("token of ") + w.way);
        w.asks();
        kit::qt::QtPresenter::shared()->flushFrame();
        EXPECT_FALSE(widget->isMinimized());
        EXPECT_TRUE(widget->isVisible());
        EXPECT_TRUE(inFront(signIn()));
        // Off X11 the token goes to Qt's xdg-activation with the window's activation.
        EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN").toStdString(), std::string("token of ") + w.way);
        EXPECT_EQ(kit::ActivationToken::take(), "") << "a token serves one activation";
    }
    // The environment belongs to the whole process, so the last token is removed before other
    // tests run.
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

TEST_F(DesktopWindowForwardTest, ThePanelGivesTheMainViewBackToTheMainWindowWhenItCloses) {
    // Any alert is answered with its first button, so none waits for a user; the provider is
    // static and is taken out again at the end.
    kit::Alert::setAnswerProvider([](const kit::Ref<kit::Alert>&) { return kit::kAlertFirstButtonReturn; });
    signInWithoutServer();
    auto mainWindow = delegate->mainWindowController()->window();
    auto main = delegate->mainController();
    ASSERT_TRUE(main && mainWindow && mainWindow->isVisible());
    auto panel = delegate->menuBarPanelController();

    delegate->statusItemClicked();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(main->view()->window(), panel->window()) << "the panel shows the main view";
    EXPECT_FALSE(mainWindow->isVisible());

    // The panel loses key status (a click elsewhere) and closes.
    panel->setIsVisible(false);
    // The main window returns from a later event and not within setIsVisible, so the events and
    // the run loop have to be pumped before the checks.
    ASSERT_TRUE(OffscreenPresenter::pumpUntil([&] { return mainWindow->isVisible(); }))
        << "the main window comes back once the panel has left the screen";
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(main->view()->window(), mainWindow);
    // Moving the view back is not enough: the panel must also let go of the main controller.
    EXPECT_EQ(panel->mainController(), nullptr);
    kit::qt::QtPresenter::shared()->flushFrame();
    EXPECT_TRUE(widgetOf(mainWindow)->isVisible());
    kit::Alert::setAnswerProvider(nullptr);
}

}  // namespace
