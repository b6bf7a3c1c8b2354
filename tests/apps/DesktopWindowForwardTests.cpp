#include <gtest/gtest.h>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "OffscreenPresenter.h"
#include "ScopedTemporaryHome.h"
#include "VantoraDesktop/DesktopAppDelegate.h"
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
        VNTPreferences::shared()->setAvailability(VNTPreferences::kAvailabilityMenuBar |
                                                  VNTPreferences::kAvailabilityDock);
        delegate->applicationDidFinishLaunching(launch);
        kit::qt::QtPresenter::shared()->flushFrame();
    }
    void TearDown() override {
        delegate->closeAllWindows();
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        delegate.reset();
        kit::qt::QtStatusItemPresenter::installed()->sync();
        kit::Storyboard::unregisterStoryboard(bundleKey_, VNTAppDelegate::kMainStoryboardName);
        kit::Application::setShared(nullptr);
    }

    kit::Ref<kit::Window> signIn() const {
        auto controller = delegate->authWindowController();
        return controller ? controller->window() : nullptr;
    }
    static bool inFront(const kit::Ref<kit::Window>& window) {
        return window && window->isVisible() && window->isKeyWindow();
    }

    ScopedTemporaryHome home_;
    std::string bundleKey_;
    kit::Ref<DesktopAppDelegate> delegate;
};

TEST_F(DesktopWindowForwardTest, TheLaunchPutsTheStatusItemInTheTrayAndShowsTheSignIn) {
    auto panel = delegate->menuBarPanelController();
    ASSERT_TRUE(panel);
    auto* tray = kit::qt::QtStatusItemPresenter::installed();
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
    kit::qt::QtStatusItemPresenter::installed()->click(panel->statusItem(), QRect(), QPoint(200, 30), Qt::NoModifier);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(inFront(signIn()));
}

}  // namespace
