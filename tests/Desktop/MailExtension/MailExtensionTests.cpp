/*
 * Exercises the mail extension from the host's side: making the principal object, beginning
 * compose sessions and asking each handler for its view controller. The fixture keeps every opened
 * window in one list, and teardown ends those sessions before it releases the extension. All
 * panels share one application delegate with a single compose target, so many checks turn on which
 * panel was opened last. Sign-in state reaches the panels through the stored account. The
 * remaining tests perform segues and focus changes on bare windows, without the extension.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "../Auth/SignInViewTestSupport.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Desktop/MailExtension/ComposeSessionHandler.h"
#include "Desktop/MailExtension/ComposeSessionViewController.h"
#include "Desktop/MailExtension/ComposeStoryboard.h"
#include "Desktop/MailExtension/ComposeTargetViewController.h"
#include "Desktop/MailExtension/MailExtension.h"
#include "Desktop/MailExtension/MyTextField.h"
#include "Desktop/MailExtension/ShowAuthSegue.h"
#include "Desktop/MailExtension/ShowMainSegue.h"
#include "Desktop/MailExtension/ShowPreferencesSegue.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Desktop/Preferences/VNTPreferencesWindowController.h"
#include "Utilities/ui/VNTView.h"
#include "appkit/Application.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/Bundle.h"

namespace {

// Mail with the extension loaded: the storyboard "Compose" in the main bundle, the
// principal object made, and compose windows opened as Mail opens them.
class MailExtensionTest : public SignInViewTest {
protected:
    struct ComposeWindow {
        kit::Ref<kit::ComposeSession> session;
        kit::Ref<kit::ComposeSessionHandler> handler;
        kit::Ref<ComposeSessionViewController> controller;
        kit::Ref<kit::Window> panel;

        // The panel's container is the first child of the session controller. The result is null
        // when there is no child yet or the child has another type, so the callers below test it
        // before use.
        kit::Ref<ComposeTargetViewController> target() const {
            return controller->childViewControllers().empty()
                       ? nullptr
                       : std::dynamic_pointer_cast<ComposeTargetViewController>(controller->childViewControllers()[0]);
        }
        // The view the panel shows.
        kit::Ref<kit::ViewController> shown() const {
            auto t = target();
            return t && !t->childViewControllers().empty() ? t->childViewControllers()[0] : nullptr;
        }
        // A failed cast of shown() gives null, so an empty panel answers false here and in
        // showsSignIn(); the two are never true together for unrelated view classes.
        bool showsMain() const { return std::dynamic_pointer_cast<VNTMainViewController>(shown()) != nullptr; }
        bool showsSignIn() const {
            return std::dynamic_pointer_cast<VNTAuthenticationViewController>(shown()) != nullptr;
        }
    };

    // The storyboard is registered under the main bundle's key before a test runs, because open()
    // asks for controllers that come from it. The key is kept so that TearDown removes the same
    // entry.
    void SetUp() override {
        SignInViewTest::SetUp();
        bundleKey_ = kit::Storyboard::keyForBundle(kit::Bundle::mainBundle());
        ComposeStoryboard::registerStoryboard(bundleKey_);
    }
    // The order matters: sessions end while their handlers are still held, then the windows go,
    // then the application lets go of the delegate, and only then is the extension released. The
    // registrations are process-wide and would otherwise carry over into the next test.
    void TearDown() override {
        for (auto& window : windows_) {
            window.handler->mailComposeSessionDidEnd(window.session);
            window.panel->close();
        }
        windows_.clear();
        // The window list is already empty here, so this call waits for no list and only drains
        // the main run loop.
        settle();
        kit::Application::shared()->setDelegate(nullptr);
        extension_.reset();
        kit::Storyboard::unregisterStoryboard(bundleKey_, ComposeStoryboard::kName);
        kit::Storyboard::unregisterStoryboard(bundleKey_, VNTPreferencesWindowController::kStoryboardName);
        SignInViewTest::TearDown();
    }

    // Made on first use and then reused, so all windows of one test belong to the same principal
    // object. A test that never calls this or open() makes no extension.
    kit::Ref<MailExtension> extension() {
        if (!extension_) {
            extension_ = kit::make<MailExtension>();
        }
        return extension_;
    }
    // Follows the order of a real compose session: the session begins before its view controller
    // is requested, and the panel is put on screen last, which makes the views appear. The
    // returned reference stays usable across later calls because adding at the end of a deque
    // moves no element.
    ComposeWindow& open() {
        ComposeWindow window;
        window.session = kit::make<kit::ComposeSession>();
        window.handler = extension()->handlerForComposeSession(window.session);
        window.handler->mailComposeSessionDidBegin(window.session);
        window.controller =
            std::dynamic_pointer_cast<ComposeSessionViewController>(window.handler->viewControllerForSession(window.session));
        // A non-fatal check, since the fatal form returns without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(window.controller);
        window.panel = kit::Window::windowWithContentViewController(window.controller);
        window.panel->makeKeyAndOrderFront();
        windows_.push_back(window);
        return windows_.back();
    }
    // The account as a sign-in leaves it, stored where every program of the client reads it.
    void storeSignedInAccount() {
        // A test that has already started a server keeps it; otherwise one is started here,
        // because the stored token must come from a running server.
        if (!server_) {
            startServer();
        }
        // Written through a separate account object, as another program would do it. A test that
        // needs its own account() to hold the result has to load it afterwards.
        auto other = kit::make<VNTAccount>();
        other->load();
        other->setServerPath(server().baseURL());
        other->setUsername(kEmail);
        other->setToken(server().issueApiKey(kEmail));
        other->save();
    }
    // Waits for the lists the main views load.
    void settle() {
        // Windows that show the sign-in view, or a main view without a file list, are skipped, as
        // they have no list to wait for.
        for (const auto& window : windows_) {
            if (auto main = std::dynamic_pointer_cast<VNTMainViewController>(window.shown())) {
                if (auto files = main->myFilesTableViewController()) {
                    // A controller without a remote list counts as finished; without that test the
                    // wait would follow a null pointer.
                    runMainUntil([&] { return !files->remoteList() || !files->remoteList()->itemsLoading(); });
                }
            }
        }
        drainMainRunLoop();
    }

    std::string bundleKey_;
    kit::Ref<MailExtension> extension_;
    std::deque<ComposeWindow> windows_;  // references to its windows stay valid
};

TEST_F(MailExtensionTest, MakingThePrincipalObjectInstallsAndLaunchesTheDelegate) {
    auto delegate = extension()->application();
    ASSERT_TRUE(delegate);
    EXPECT_EQ(kit::Application::shared()->delegate(), delegate);
    EXPECT_EQ(VNTCommonApplication::sharedApplication(), delegate);
    // No compose window has been opened yet, so there is no panel the delegate could point to.
    EXPECT_FALSE(delegate->composeTarget());
    // didLaunch registered the API queue; the desktop launch path did not run.
    const auto queues = delegate->queues();
    // Declared with the base queue type so that the search compares it with elements of the same
    // pointer type.
    const kit::Ref<kit::OperationQueue> apiQueue = VNTApi::shared()->queue();
    EXPECT_NE(std::find(queues.begin(), queues.end(), apiQueue), queues.end());
    EXPECT_FALSE(delegate->mainStoryboard());
    // A show request without a panel shows nothing: no window appears, no preferences open.
    const auto preferences = ShowPreferencesSegue::shownWindowController();
    const auto visibleWindows = [] {
        const auto windows = kit::Application::shared()->windows();
        return std::count_if(windows.begin(), windows.end(), [](const auto& window) { return window->isVisible(); });
    };
    // The count is compared with its value before the requests, not with zero, so windows that
    // were already visible do not disturb the check.
    const auto visibleBefore = visibleWindows();
    delegate->showMainWindow(false);
    delegate->showPreferencesWindow(nullptr);
    EXPECT_EQ(ShowPreferencesSegue::shownWindowController(), preferences);
    EXPECT_EQ(visibleWindows(), visibleBefore);
    EXPECT_FALSE(delegate->composeTarget());
}

// The two windows share the extension and its delegate, while handler, controller and target are
// separate objects. The last check shows the one thing that is shared: the compose target moves on
// to the newer panel.
TEST_F(MailExtensionTest, EveryComposeWindowGetsItsOwnHandlerAndPanel) {
    auto& first = open();
    auto& second = open();
    EXPECT_NE(first.handler, second.handler);
    EXPECT_NE(first.controller, second.controller);
    ASSERT_TRUE(first.target());
    ASSERT_TRUE(second.target());
    EXPECT_NE(first.target(), second.target());
    EXPECT_EQ(extension()->application()->composeTarget(), second.target()) << "the panel that loaded last";
}

TEST_F(MailExtensionTest, ASignedOutPanelShowsTheSignInViewWhoseSignInShowsTheMainViewInTheLastPanel) {
    auto& first = open();
    auto& second = open();
    EXPECT_TRUE(first.showsSignIn());
    EXPECT_TRUE(second.showsSignIn());

    // The sign-in completes in the first panel.
    storeSignedInAccount();
    // The account is stored and then reloaded before the callback runs, which is the state a
    // finished sign-in leaves behind. The callback is called by hand, so no form is filled in.
    account()->load();
    auto signIn = std::dynamic_pointer_cast<VNTAuthenticationViewController>(first.shown());
    ASSERT_TRUE(signIn && signIn->userAccountVerificationCompleted());
    signIn->userAccountVerificationCompleted()();
    // The callback belongs to the first panel's view, yet the main view appears in the second,
    // which is the delegate's current compose target. The first panel is left as it was.
    EXPECT_TRUE(second.showsMain());
    EXPECT_TRUE(first.showsSignIn());
    settle();
}

// Stores the account before the first window opens, so a panel that shows the main view must have
// picked it up from storage. No panel signs in during this test.
TEST_F(MailExtensionTest, EachAppearanceRereadsTheAccountThatOtherProgramsShare) {
    // Signed in by the desktop application while no compose window was open.
    storeSignedInAccount();
    auto& first = open();
    EXPECT_TRUE(first.showsMain());
    auto& second = open();
    EXPECT_TRUE(second.showsMain());
    settle();

    // Signing out in the last panel shows its sign-in view there; the panel opened next
    // shows it too.
    kit::Application::shared()->sendAction("logOut:", nullptr, nullptr);
    // The sign-out is sent to no particular target and changes only the newest panel. The older
    // one keeps the main view it already shows, while a panel opened afterwards starts signed out.
    EXPECT_TRUE(second.showsSignIn());
    EXPECT_TRUE(first.showsMain());
    auto& third = open();
    EXPECT_TRUE(third.showsSignIn());
}

TEST_F(MailExtensionTest, ThePreferencesOpenFromThePanelInOneWindow) {
    // A panel is needed first: without one the same request shows nothing, as the first test
    // checks.
    open();
    kit::Application::shared()->sendAction("showPreferencesWindow:", nullptr, nullptr);
    auto first = std::dynamic_pointer_cast<VNTPreferencesWindowController>(ShowPreferencesSegue::shownWindowController());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->window()->isVisible());
    EXPECT_EQ(first->selectedItemIdentifier(), VNTPreferencesWindowController::kGeneralItemIdentifier);

    // A second request makes a new window controller and takes the earlier window off screen, so
    // at most one of the two is visible at a time.
    kit::Application::shared()->sendAction("showPreferencesWindow:", nullptr, nullptr);
    auto second = ShowPreferencesSegue::shownWindowController();
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->window()->isVisible());
    EXPECT_TRUE(second->window()->isVisible());
    // Closed by hand because the fixture's own list holds compose panels only.
    second->close();
}

// ---- segues ----

class ShowViewSegueTest : public testing::Test {
protected:
    // Builds a plain controller around a view of the given frame, so the segues can be performed
    // without a storyboard or an account.
    static kit::Ref<kit::ViewController> controllerWithView(kit::Rect frame) {
        auto controller = kit::make<kit::ViewController>();
        controller->setView(kit::make<VNTView>(frame));
        return controller;
    }
};

// The source starts with a child already in place, which lets the test tell a replacement from an
// addition: afterwards the destination is the only child and the old view has no superview.
TEST_F(ShowViewSegueTest, ThePanelTakesTheNewViewsSizeAndKeepsItsOrigin) {
    auto source = controllerWithView({0, 0, 360, 150});
    auto old = controllerWithView({0, 0, 10, 10});
    source->addChildViewController(old);
    source->view()->addSubview(old->view());
    auto window = kit::make<kit::Window>(kit::Rect{100, 200, 360, 150});
    window->setContentView(source->view());
    auto destination = controllerWithView({0, 0, 400, 500});

    kit::make<ShowMainSegue>("ShowMain", source, destination)->perform();
    // The window starts at 100, 200 with a size of 360 by 150 and the new view measures 400 by
    // 500. The origin comes from the window and the size from the view, which gives 100, 200, 400,
    // 500.
    const kit::Rect expected{100, 200, 400, 500};
    ASSERT_EQ(window->frameChanges().size(), 2u) << "before and after the swap";
    for (const auto& change : window->frameChanges()) {
        EXPECT_EQ(change.frame, expected);
        EXPECT_TRUE(change.display);
        EXPECT_FALSE(change.animate);
    }
    EXPECT_EQ(source->childViewControllers(), std::vector<kit::Ref<kit::ViewController>>{destination});
    EXPECT_FALSE(old->view()->superview());
    EXPECT_EQ(destination->view()->superview(), source->view());
}

// Same segue as above, but the source view is never put in a window. The segue then has no panel
// to resize and must leave both the child list and the view hierarchy untouched.
TEST_F(ShowViewSegueTest, NothingChangesWhileTheSourceViewIsInNoWindow) {
    auto source = controllerWithView({0, 0, 360, 150});
    auto destination = controllerWithView({0, 0, 400, 500});
    kit::make<ShowMainSegue>("ShowMain", source, destination)->perform();
    EXPECT_TRUE(source->childViewControllers().empty());
    EXPECT_FALSE(destination->view()->superview());
}

// The destination is a plain controller, not a sign-in view. The source is in a window this time,
// so the refusal can only come from the type of the destination, and it must happen before the
// window is resized.
TEST_F(ShowViewSegueTest, TheSignInSegueShowsOnlyASignInView) {
    auto source = controllerWithView({0, 0, 360, 150});
    auto window = kit::make<kit::Window>(kit::Rect{0, 0, 360, 150});
    window->setContentView(source->view());
    kit::make<ShowAuthSegue>("ShowAuth", source, controllerWithView({0, 0, 400, 500}))->perform();
    EXPECT_TRUE(source->childViewControllers().empty());
    EXPECT_TRUE(window->frameChanges().empty());
}

// The field refuses to give up focus, so the window reports failure for the other field and keeps
// its first responder. The first request is a fatal check because the refusal means nothing unless
// the field has focus.
TEST(MyTextFieldTest, AClickElsewhereLeavesTheFieldFocused) {
    auto window = kit::make<kit::Window>();
    auto field = kit::make<MyTextField>(kit::Rect{0, 0, 100, 22});
    auto other = kit::make<kit::TextField>(kit::Rect{0, 30, 100, 22});
    window->contentView()->addSubview(field);
    window->contentView()->addSubview(other);
    ASSERT_TRUE(window->makeFirstResponder(field));
    EXPECT_FALSE(window->makeFirstResponder(other));
    EXPECT_EQ(window->firstResponder(), field);
}

}  // namespace
