/*
 * Checks a box that shows its tools while the mouse is over it, the tracking views that tell it
 * so, and a tracker of the keyboard focus. A mouse move sent to the window reaches a tracking
 * view, which tells its target about entering, moving and leaving. The box answers by scheduling
 * delayed steps, and these run when a test moves the manual clock with advance(). A newer request
 * makes the steps of an older one void, so most box tests are about timing. The focus tracker
 * instead works out its state when the window updates or its view changes.
 */
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/Button.h"
#include "appkit/Event.h"
#include "appkit/TextField.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtilsTracking.h"
#include "Utilities/ui/VNTFirstResponderTracker.h"
#include "Utilities/ui/VNTToolBox.h"
#include "Utilities/ui/VNTTrackingView.h"

using kit::Ref;
using vnt::testing::drainMainLoop;

namespace {

// Records the mouse notices a tracking view hands it.
class MouseLog : public kit::View {
public:
    using kit::View::View;
    std::vector<std::string> heard;
    void mouseEntered(const Ref<kit::Event>&) override { heard.push_back("entered"); }
    void mouseMoved(const Ref<kit::Event>&) override { heard.push_back("moved"); }
    void mouseExited(const Ref<kit::Event>&) override { heard.push_back("exited"); }
};

class ToolBoxTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        // Views under a layer-backed view get layers too. The tests need them to read opacity and
        // to find animations.
        content->setWantsLayer(true);
        box->addSubview(background);
        box->addSubview(tools);
        for (double x : {0.0, 40.0}) {
            auto button = kit::Button::buttonWithTitle("tool", nullptr, "");
            button->setFrame({x, 0, 30, 30});
            tools->addSubview(button);
            buttons.push_back(button);
        }
        VantoraUtils::setTrackingMouse(box, true);
        box->setTools(tools);
        box->setBackground(background);
        // Both parts start hidden, so a test that finds them visible knows that the box showed
        // them.
        tools->setHidden(true);
        background->setHidden(true);
        content->addSubview(box);
        window->setContentView(content);
        window->orderFront();
        // No interface file is loaded here, so the test makes this call itself. The second that
        // follows lets pending steps run before the test starts.
        box->awakeFromNib();
        advance(1);
    }
    void TearDown() override {
        advance(1);  // the steps still pending run now, not during the next test
        ManualClockTest::TearDown();
    }
    void moveMouse(kit::Point location) {
        window->sendEvent(kit::Event::mouseEvent(kit::EventType::MouseMoved, window, {.location = location}));
        // Runs what the event queued on the main loop, so that the box has its notice before the
        // clock moves.
        drainMainLoop();
    }
    // The box covers y 60 to 100 of the content. A point at y 80 is inside it, and one at y 150 is
    // above it.
    void enter() { moveMouse({100, 80}); }
    void leave() { moveMouse({100, 150}); }
    // Both conditions are needed, because a view can be unhidden while its layer is still
    // transparent.
    bool toolsShown() const { return !tools->isHidden() && tools->layer()->opacity() == 1; }

    Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 300, 200});
    Ref<kit::View> content = kit::make<kit::View>(kit::Rect{0, 0, 300, 200});
    Ref<VNTToolBox> box = kit::make<VNTToolBox>(kit::Rect{0, 60, 300, 40});
    Ref<kit::View> background = kit::make<kit::View>(kit::Rect{0, 0, 300, 40});
    Ref<kit::View> tools = kit::make<kit::View>(kit::Rect{200, 5, 100, 30});
    std::vector<Ref<kit::Button>> buttons;
};

TEST_F(ToolBoxTest, MouseEnteringShowsTheBackdropThenTheToolsPoppingIn) {
    ASSERT_TRUE(box->toolsHidden());
    enter();
    // The flag tells what was asked for and flips at once. The views follow later: the backdrop
    // after 0.15 s and the tools another 0.1 s after that.
    EXPECT_FALSE(box->toolsHidden());
    advance(0.149);
    EXPECT_TRUE(background->isHidden());
    advance(0.001);
    EXPECT_FALSE(background->isHidden());
    EXPECT_NE(background->layer()->animationForKey("fadeIn"), nullptr);
    EXPECT_TRUE(tools->isHidden());
    advance(0.1);
    EXPECT_TRUE(toolsShown());
    for (const auto& button : buttons) {
        auto pop = button->layer()->animationForKey("popIn");
        ASSERT_NE(pop, nullptr);
        EXPECT_DOUBLE_EQ(pop->duration(), 0.15);
        // With the anchor in the middle, a button grows from its centre instead of from a corner.
        EXPECT_EQ(button->layer()->anchorPoint(), (kit::Point{0.5, 0.5}));
    }
}

TEST_F(ToolBoxTest, MousePassingOverWithinATenthShowsNothing) {
    enter();
    advance(0.05);
    leave();
    advance(0.05);
    EXPECT_TRUE(box->toolsHidden());
    advance(1);
    EXPECT_TRUE(background->isHidden());
    EXPECT_TRUE(tools->isHidden());
}

// The second entering happens at 0.1 s. At 0.2 s the backdrop is still hidden, although the first
// entering would have shown it at 0.15 s. It appears at 0.1 + 0.15 = 0.25 s, and the tools follow
// at 0.35 s.
TEST_F(ToolBoxTest, EveryNewRequestStartsTheDelaysAgain) {
    enter();
    advance(0.05);
    leave();
    advance(0.05);
    enter();  // the steps of the first entering are void now
    advance(0.1);
    EXPECT_TRUE(background->isHidden());
    advance(0.05);
    EXPECT_FALSE(background->isHidden());
    EXPECT_TRUE(tools->isHidden());
    advance(0.1);
    EXPECT_TRUE(toolsShown());
}

// The mouse is back 0.1 s after leaving, before the hide step due at 0.15 s. That step must do
// nothing, even when the clock runs far past it.
TEST_F(ToolBoxTest, MouseComingBackBeforeTheHideStepKeepsTheToolsShown) {
    enter();
    advance(1);
    ASSERT_TRUE(toolsShown());
    leave();
    advance(0.1);
    enter();
    advance(1);
    EXPECT_TRUE(toolsShown());
    EXPECT_FALSE(background->isHidden());
}

TEST_F(ToolBoxTest, LeavingHidesTheToolsAfterTheDelay) {
    enter();
    advance(1);
    leave();
    advance(0.14);
    EXPECT_TRUE(toolsShown());
    advance(0.01);
    EXPECT_TRUE(tools->isHidden());
    EXPECT_EQ(tools->layer()->opacity(), 0);
    advance(0.25);
    EXPECT_TRUE(background->isHidden());
}

// The callback reads the flag by reference, so the test can change the answer later. The box does
// not notice such a change by itself: updateVisibility() makes it ask again, without any mouse
// event.
TEST_F(ToolBoxTest, ToolsStayAwayWhileTheOwnerSaysNo) {
    bool allowed = false;
    box->setCanShow([&] { return allowed; });
    enter();
    advance(1);
    EXPECT_TRUE(tools->isHidden());

    allowed = true;
    box->updateVisibility();
    advance(1);
    ASSERT_TRUE(toolsShown());
    allowed = false;
    box->updateVisibility();  // the mouse is still inside
    advance(0.15);
    EXPECT_TRUE(tools->isHidden());
}

TEST_F(ToolBoxTest, LeavingTheWindowHidesEverythingAtOnceAndVoidsPendingSteps) {
    enter();
    advance(1);
    ASSERT_TRUE(toolsShown());
    // Leaving and entering with no time between keeps the tools visible while a new request waits.
    // Removal must then hide them without a delay, and the second that passes afterwards shows
    // that the waiting steps are void.
    leave();
    enter();  // a show request is pending
    box->removeFromSuperview();
    EXPECT_TRUE(box->toolsHidden());
    EXPECT_EQ(box->animationID(), 0);
    EXPECT_TRUE(tools->isHidden());
    EXPECT_TRUE(background->isHidden());
    advance(1);
    EXPECT_TRUE(tools->isHidden());
    EXPECT_TRUE(background->isHidden());
}

TEST_F(ToolBoxTest, ToolBoxWithoutTrackingViewKeepsItsToolsHidden) {
    VantoraUtils::setTrackingMouse(box, false);
    EXPECT_FALSE(VantoraUtils::trackingMouse(box));
    // Without a tracking view no notice would arrive, so the test gives it directly. The box must
    // ignore it, since nothing could tell it later that the mouse has left.
    box->mouseEntered(nullptr);
    advance(1);
    EXPECT_TRUE(box->toolsHidden());
    EXPECT_TRUE(tools->isHidden());
}

// Here the box itself is hidden, not just its tools. Asking for the tools must bring the box back
// as well, or they would stay invisible inside it.
TEST_F(ToolBoxTest, HiddenToolBoxFadesInOnShowing) {
    box->setHidden(true);
    box->setToolsHidden(false);
    EXPECT_FALSE(box->isHidden());
    EXPECT_NE(box->layer()->animationForKey("fadeIn"), nullptr);
}

// ---- tracking views ----

class TrackingViewTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        window->setContentView(content);
        window->orderFront();
    }
    void moveMouse(kit::Point location) {
        // The main loop is not run here, so these tests hold only if the notices arrive while the
        // event is being sent.
        window->sendEvent(kit::Event::mouseEvent(kit::EventType::MouseMoved, window, {.location = location}));
    }
    Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 200, 200});
    Ref<kit::View> content = kit::make<kit::View>(kit::Rect{0, 0, 200, 200});
    Ref<MouseLog> log = kit::make<MouseLog>(kit::Rect{0, 0, 100, 100});
};

// Four moves give four notices. The first is outside and silent, the second gives both "entered"
// and "moved", the third gives "moved", and the last gives "exited" without a "moved".
TEST_F(TrackingViewTest, MouseCrossingTheViewIsToldOnceEachWay) {
    VantoraUtils::setTrackingMouse(log, true);
    content->addSubview(log);
    auto tracker = VantoraUtils::trackingView(log);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->frame(), log->bounds());
    EXPECT_EQ(tracker->target(), log);
    moveMouse({150, 150});
    moveMouse({50, 50});
    moveMouse({60, 60});
    moveMouse({150, 150});
    EXPECT_EQ(log->heard, (std::vector<std::string>{"entered", "moved", "moved", "exited"}));
}

// The mouse is already at the spot when the view arrives, so entering has to be told without a
// mouse event. The resize makes a new area under the same mouse, and the remembered inside state
// prevents a second "entered".
TEST_F(TrackingViewTest, RecreatedUnderAStillMouseTellsEnteringOnce) {
    moveMouse({50, 50});
    VantoraUtils::setTrackingMouse(log, true);
    content->addSubview(log);  // the area is made while the mouse is over it
    EXPECT_EQ(log->heard, std::vector<std::string>{"entered"});
    log->setFrameSize({120, 120});  // made again
    moveMouse({55, 55});
    EXPECT_EQ(log->heard, (std::vector<std::string>{"entered", "moved"}));
    EXPECT_TRUE(VantoraUtils::trackingView(log)->mouseInside());
}

TEST_F(TrackingViewTest, AreaOptionsFollowTheFlags) {
    auto tracker = kit::make<VNTTrackingView>(kit::Rect{0, 0, 50, 50});
    content->addSubview(tracker);
    ASSERT_NE(tracker->trackingArea(), nullptr);
    EXPECT_EQ(tracker->trackingArea()->options(), 0x83u);
    // Changing a flag takes effect when the areas are updated. 0x83 is 131, so the step to 129
    // drops the bit 0x02. With both flags off there is no area at all.
    tracker->setTrackMove(false);
    tracker->updateTrackingAreas();
    EXPECT_EQ(tracker->trackingArea()->options(), 129u);
    EXPECT_EQ(tracker->trackingAreas().size(), 1u);
    tracker->setTrackEnterAndExit(false);
    tracker->updateTrackingAreas();
    EXPECT_EQ(tracker->trackingArea(), nullptr);
    EXPECT_TRUE(tracker->trackingAreas().empty());
    tracker->awakeFromNib();
    EXPECT_TRUE(tracker->trackMove());
    EXPECT_TRUE(tracker->trackEnterAndExit());
}

// The inside state must be reset, or the next entering would go untold after a return. The target
// hears no "exited", because the mouse did not move out.
TEST_F(TrackingViewTest, LeavingTheWindowForgetsTheMouseWithoutTellingTheTarget) {
    VantoraUtils::setTrackingMouse(log, true);
    content->addSubview(log);
    moveMouse({50, 50});
    ASSERT_TRUE(VantoraUtils::trackingView(log)->mouseInside());
    log->removeFromSuperview();
    EXPECT_FALSE(VantoraUtils::trackingView(log)->mouseInside());
    EXPECT_EQ(log->heard, (std::vector<std::string>{"entered", "moved"}));
}

// ---- first responder tracker ----

TEST_F(TrackingViewTest, FirstResponderTrackerFollowsTheFocusAfterWindowUpdates) {
    struct Watcher : kit::Object {
        std::vector<std::string> keys;
        void observeValueForKeyPath(const std::string& key, kit::Object*, const kit::KeyValueChange&, void*) override {
            keys.push_back(key);
        }
    };
    auto group = kit::make<kit::View>(kit::Rect{0, 0, 200, 50});
    auto field = kit::make<kit::TextField>(kit::Rect{0, 0, 100, 20});
    auto other = kit::make<kit::TextField>(kit::Rect{0, 60, 100, 20});
    group->addSubview(field);
    content->addSubview(group);
    content->addSubview(other);
    window->makeKeyAndOrderFront();

    auto tracker = kit::make<VNTFirstResponderTracker>();
    auto watcher = kit::make<Watcher>();
    // The observer is added before the view is set, so its one notice comes from the set-up calls,
    // although the value is false after them.
    tracker->addObserver(watcher, VNTFirstResponderTracker::kIsViewFirstResponderOrDescendantKey);
    tracker->awakeFromNib();
    tracker->setView(group);
    EXPECT_FALSE(tracker->isViewFirstResponderOrDescendant());
    EXPECT_EQ(watcher->keys.size(), 1u);

    window->makeFirstResponder(field);
    EXPECT_FALSE(tracker->isViewFirstResponderOrDescendant());  // not until the window updates
    window->update();
    EXPECT_TRUE(tracker->isViewFirstResponderOrDescendant());
    EXPECT_FALSE(tracker->isViewFirstResponder());

    window->makeFirstResponder(other);
    window->update();
    EXPECT_FALSE(tracker->isViewFirstResponderOrDescendant());
    // A new view is judged at once, with no window update, and it is the focused field itself this
    // time rather than a parent of it.
    tracker->setView(other);
    EXPECT_TRUE(tracker->isViewFirstResponder());
}

}  // namespace
