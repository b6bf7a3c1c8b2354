/*
 * Checks the life of a view controller: lazy loading of its view, the appearance callbacks, and
 * its links to windows, children, sheets and popovers. A recording subclass writes each loading
 * and appearance callback into a log, and the tests compare whole logs, so a missing, repeated or
 * misplaced callback fails. Where loading is not the subject, a test first asks for the view and
 * then clears the log, which leaves just the appearance entries to compare.
 */
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Event.h"
#include "appkit/Popover.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

// Records callbacks in the order they arrive. The set-up hook is counted in a separate field
// rather than logged, so clearing the log leaves that count alone and the loading log starts with
// loadView.
class LoggingController : public ViewController {
public:
    using ViewController::ViewController;
    std::vector<std::string> log;
    int setups = 0;
    void postInit() override {
        ViewController::postInit();
        ++setups;
    }
    void loadView() override {
        // Logged before the base class does the work, so this entry stands ahead of whatever the
        // base call brings about.
        log.push_back("loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { log.push_back("viewDidLoad"); }
    void viewWillAppear() override { log.push_back("willAppear"); }
    void viewDidAppear() override { log.push_back("didAppear"); }
    void viewWillDisappear() override { log.push_back("willDisappear"); }
    void viewDidDisappear() override { log.push_back("didDisappear"); }
};

using ViewControllerTest = InterfaceTest;

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUse) {
    auto controller = make<LoggingController>();
    // Has to be asked before the first view() call, since that call is what triggers loading.
    EXPECT_FALSE(controller->isViewLoaded());
    auto view = controller->view();
    EXPECT_EQ(controller->view(), view);
    // The log is compared after two view() calls, so a second load would show up as four entries
    // instead of two.
    EXPECT_EQ(controller->log, (std::vector<std::string>{"loadView", "viewDidLoad"}));
    EXPECT_EQ(view->nextResponder(), controller);
}

TEST_F(ViewControllerTest, ViewLoaderBuildsTheView) {
    auto controller = make<LoggingController>();
    auto built = make<View>(Rect{0, 0, 30, 40});
    int loads = 0;
    // The lambda captures the test's locals by reference, so the loader may run only while this
    // test body is active.
    controller->setViewLoader([&](ViewController&) {
        ++loads;
        return built;
    });
    EXPECT_EQ(controller->view(), built);
    controller->view();
    EXPECT_EQ(loads, 1);
}

TEST_F(ViewControllerTest, EveryInitializerRunsTheSetUpHook) {
    auto plain = make<LoggingController>();
    auto fromFile = make<LoggingController>(fromInterfaceFile);
    auto byNib = make<LoggingController>("Panel", "com.example.bundle");
    EXPECT_EQ(plain->initializer(), ViewController::Initializer::Plain);
    EXPECT_EQ(fromFile->initializer(), ViewController::Initializer::InterfaceFile);
    EXPECT_EQ(byNib->initializer(), ViewController::Initializer::NibName);
    EXPECT_EQ(byNib->nibName(), "Panel");
    // The three controllers came from different constructors; a count of 0 would mean a path that
    // skips postInit, and 2 a path that runs it twice.
    for (const auto& c : {plain, fromFile, byNib}) {
        EXPECT_EQ(c->setups, 1);
    }
}

// Appearance depends on two things together, a view inside a window and that window being shown.
// The test reaches this state by showing the window last and then by adding the view last, and
// leaves it once by removing the view and once by closing the window.
TEST_F(ViewControllerTest, AppearanceFollowsTheViewIntoAndOutOfAShownWindow) {
    auto window = make<Window>(Rect{0, 0, 300, 200});
    auto controller = make<LoggingController>();
    auto view = controller->view();
    // Fetching the view has just logged loadView and viewDidLoad; they are dropped so the
    // comparisons below hold appearance entries alone.
    controller->log.clear();

    window->contentView()->addSubview(view);  // the window is not shown yet
    EXPECT_TRUE(controller->log.empty());
    window->orderFront();
    // The repeated call is deliberate: ordering a shown window to the front again must not
    // announce a second appearance.
    window->orderFront();
    EXPECT_EQ(controller->log, (std::vector<std::string>{"willAppear", "didAppear"}));
    EXPECT_TRUE(controller->isAppeared());

    view->removeFromSuperview();
    // The log was not cleared after showing, so the first pair is still in it and the removal adds
    // the second.
    EXPECT_EQ(controller->log,
              (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}));

    controller->log.clear();
    window->contentView()->addSubview(view);
    window->close();
    EXPECT_EQ(controller->log,
              (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
}

TEST_F(ViewControllerTest, ContentControllerSizesItsWindowKeepingTheTopEdge) {
    auto controller = make<LoggingController>();
    controller->setViewLoader([](ViewController&) { return make<View>(Rect{0, 0, 200, 100}); });
    auto window = make<Window>(Rect{10, 500, 400, 300});
    window->setContentViewController(controller);
    // The top edge is at 500 + 300 = 800. With the view's height of 100 the origin's y becomes 800
    // - 100 = 700, while x stays 10.
    EXPECT_EQ(window->frame(), (Rect{10, 700, 200, 100}));
    EXPECT_EQ(window->contentView(), controller->view());
    EXPECT_EQ(controller->view()->window(), window);
}

TEST_F(ViewControllerTest, ChildrenHaveOneParent) {
    auto first = make<ViewController>();
    auto second = make<ViewController>();
    auto child = make<ViewController>();
    first->addChildViewController(child);
    // Adding the child elsewhere moves it: the first parent must drop it without being told to.
    second->addChildViewController(child);
    EXPECT_TRUE(first->childViewControllers().empty());
    EXPECT_EQ(child->parentViewController(), second);
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(second->childViewControllers().empty());
}

TEST_F(ViewControllerTest, SheetPresentationEndsWhenDismissed) {
    auto window = make<Window>(Rect{0, 0, 300, 200});
    auto presenter = make<ViewController>();
    window->setContentViewController(presenter);
    window->makeKeyAndOrderFront();
    auto sheet = make<LoggingController>();
    presenter->presentViewControllerAsSheet(sheet);
    // Fatal on null, because the next line calls through the sheet window.
    ASSERT_NE(window->attachedSheet(), nullptr);
    EXPECT_EQ(window->attachedSheet()->contentViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), presenter);
    EXPECT_TRUE(sheet->isAppeared());

    presenter->dismissViewController(sheet);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_FALSE(sheet->isAppeared());
    EXPECT_TRUE(presenter->presentedViewControllers().empty());
}

// The anchor is in no window here, yet the popover must still show and give its content a window.
// The outside click is reported by a direct call; the next test sends real mouse events instead.
TEST_F(ViewControllerTest, TransientPopoverClosesOnAClickOutside) {
    auto anchor = make<View>(Rect{0, 0, 20, 20});
    auto content = make<LoggingController>();
    auto popover = make<Popover>();
    popover->setContentViewController(content);
    popover->setBehavior(PopoverBehavior::Transient);
    popover->showRelativeToRect(anchor->bounds(), anchor, kRectEdgeMaxY);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->positioningView(), anchor);
    EXPECT_EQ(popover->preferredEdge(), kRectEdgeMaxY);
    ASSERT_NE(content->view()->window(), nullptr);
    EXPECT_TRUE(content->isAppeared());

    popover->userClickOutside();
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(content->isAppeared());
}

TEST_F(ViewControllerTest, AMouseDownInAnotherWindowClosesOnlyTransientPopovers) {
    auto window = make<Window>(Rect{0, 0, 300, 200});
    window->makeKeyAndOrderFront();
    auto anchor = make<View>(Rect{10, 10, 20, 20});
    window->contentView()->addSubview(anchor);
    // Shows a popover of the given behavior at the shared anchor and returns it, so the two
    // popovers below differ in behavior alone.
    auto show = [&](PopoverBehavior behavior) {
        auto popover = make<Popover>();
        popover->setContentViewController(make<LoggingController>());
        popover->setBehavior(behavior);
        popover->showRelativeToRect(anchor->bounds(), anchor, kRectEdgeMinY);
        return popover;
    };
    auto transient = show(PopoverBehavior::Transient);
    auto kept = show(PopoverBehavior::ApplicationDefined);

    // A press inside the popover's own window leaves it open.
    auto inside = transient->window();
    inside->sendEvent(Event::mouseEvent(EventType::LeftMouseDown, inside, {{5, 5}}));
    EXPECT_TRUE(transient->isShown());

    // The point (200, 150) is inside the 300 x 200 window but clear of the anchor, which spans 10
    // to 30 on both axes. One press is judged by both popovers.
    window->sendEvent(Event::mouseEvent(EventType::LeftMouseDown, window, {{200, 150}}));
    EXPECT_FALSE(transient->isShown());
    EXPECT_TRUE(kept->isShown());
    // The press did not close this one, so the test closes it itself.
    kept->close();
}

}  // namespace
