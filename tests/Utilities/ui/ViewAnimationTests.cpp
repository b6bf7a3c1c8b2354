/*
 * Checks layer animations, and the hiding and showing tied to them, against a clock moved by hand.
 * A helper puts an animation group on the view's layer under a key and returns it, so that a test
 * can attach start and end steps. A group ends when its time is up or when it is removed early,
 * and its end steps run in both cases. After a full run the end value stays on the layer and the
 * key is free again. Many tests replace a running group and check that its end does not disturb
 * the newer one.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/AnimationContext.h"
#include "Utilities/ui/CAAnimation+VantoraUtils.h"
#include "Utilities/ui/CALayer+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/VNTAnimationGroup.h"
#include "Utilities/ui/VNTAppearanceView.h"

using namespace VantoraUtils;
using vnt::testing::drainMainLoop;

namespace {

using AnimationGroupTest = vnt::testing::ManualClockTest;

TEST_F(AnimationGroupTest, EndStepsChainInTheOrderTheyWereSet) {
    auto view = layerView();
    auto group = emptyAnimation(view);
    std::vector<std::string> log;
    // A second end step is added to the first and does not replace it. Helpers can therefore hang
    // their own clean-up on a group and callers can still add theirs.
    group->setOnEnd([&] { log.push_back("first"); });
    group->setOnEnd([&] { log.push_back("second"); });
    group->setOnStart([&] { log.push_back("start"); });
    // The start step waits for the main loop, which is why it can still be set after the group is
    // already on the layer.
    drainMainLoop();
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    advance(0.49);
    EXPECT_EQ(log.size(), 1u);
    advance(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "first", "second"}));
    EXPECT_EQ(view->layer()->animationForKey("empty"), nullptr);
}

TEST_F(AnimationGroupTest, EndStepRunsWhenTheGroupIsRemovedEarly) {
    auto view = layerView();
    int ends = 0;
    fadeOut(view)->setOnEnd([&] { ++ends; });
    advance(0.1);
    fadeIn(view);  // removes the running fade-out
    // The end of a removed group is delivered through the main loop. Running the clock past the
    // group's normal end must not call the step a second time.
    drainMainLoop();
    EXPECT_EQ(ends, 1);
    advance(1.0);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimationGroupTest, GroupEndLeavesTheEndValuesOnTheLayer) {
    auto view = layerView();
    auto layer = view->layer();
    // Calls the overload without a view, which gives the bare animation to be wrapped in a group.
    // After 0.3 s the opacity must stay 0 although the group is gone, or the view would jump back
    // to visible.
    auto group = easeInEaseOut(layer, {VantoraUtils::fadeOut()}, 0.3, "custom");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->timingFunction()->name(), "easeInEaseOut");
    advance(0.3);
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.0);
    EXPECT_EQ(layer->animationForKey("custom"), nullptr);
}

TEST_F(AnimationGroupTest, PreparedGroupIsNotAddedAndANoneLayerGivesNoGroup) {
    auto layer = kit::make<kit::Layer>();
    auto group = prepareEaseOut(layer, {VantoraUtils::fadeIn()}, 0.2, "key");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(group->timingFunction()->name(), "easeOut");
    // The layer does not drop such a group by itself when it finishes, so an end step has to take
    // it off.
    EXPECT_FALSE(group->isRemovedOnCompletion());
    EXPECT_EQ(easeIn(nullptr, {}, 0.2, "key"), nullptr);
}

// Each named view animation: its key and its duration.
struct NamedAnimation {
    const char* name;
    // A plain function pointer, so the table below can hold named functions and lambdas that
    // capture nothing.
    GroupRef (*run)(const ViewRef&);
    // Variants of different speed share a key: the slow and the fast fade-in both run as "fadeIn",
    // so starting one replaces the other.
    const char* key;
    double duration;
};

// The test library finds this function by the type of its argument and prints the name in failure
// messages instead of the raw bytes.
void PrintTo(const NamedAnimation& c, std::ostream* os) { *os << c.name; }

class NamedViewAnimationTest : public vnt::testing::ManualClockTest,
                               public ::testing::WithParamInterface<NamedAnimation> {};

TEST_P(NamedViewAnimationTest, RunsUnderItsKeyForItsDuration) {
    const auto& c = GetParam();
    auto view = layerView();
    bool ended = false;
    auto group = c.run(view);
    ASSERT_NE(group, nullptr);
    // Set after the group has started, yet in time, as the clock stands still until advance(). The
    // two steps below check 0.01 s before the end and then the end itself.
    group->setOnEnd([&] { ended = true; });
    EXPECT_EQ(view->layer()->animationForKey(c.key), group);
    advance(c.duration - 0.01);
    EXPECT_FALSE(ended);
    EXPECT_EQ(view->layer()->animationForKey(c.key), group);
    advance(0.01);
    EXPECT_TRUE(ended);
    EXPECT_EQ(view->layer()->animationForKey(c.key), nullptr);
}

// The two lambdas fit fade(), which takes more arguments, to the pointer type. The first also
// shows that its duration defaults to 0.5 s. The last lambda supplies the test names, which must
// be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Durations, NamedViewAnimationTest,
    ::testing::Values(NamedAnimation{"fadeIn", fadeIn, "fadeIn", 0.5},
                      NamedAnimation{"fadeInFast", fadeInFast, "fadeIn", 0.25},
                      NamedAnimation{"fadeInVeryFast", fadeInVeryFast, "fadeIn", 0.15},
                      NamedAnimation{"fadeInSlow", fadeInSlow, "fadeIn", 0.75},
                      NamedAnimation{"fadeInVerySlow", fadeInVerySlow, "fadeIn", 1.0},
                      NamedAnimation{"fadeYes", [](const ViewRef& v) { return fade(v, true); }, "fadeIn", 0.5},
                      NamedAnimation{"fadeOut", fadeOut, "fadeOut", 0.5},
                      NamedAnimation{"fadeOutFast", fadeOutFast, "fadeOut", 0.25},
                      NamedAnimation{"fadeOutVeryFast", fadeOutVeryFast, "fadeOut", 0.15},
                      NamedAnimation{"fadeOutSlow", fadeOutSlow, "fadeOut", 0.75},
                      NamedAnimation{"fadeOutVerySlow", fadeOutVerySlow, "fadeOut", 1.0},
                      NamedAnimation{"fadeNo", [](const ViewRef& v) { return fade(v, false, 0.3); }, "fadeOut", 0.3},
                      NamedAnimation{"popIn", popIn, "popIn", 0.5},
                      NamedAnimation{"popInFast", popInFast, "popIn", 0.25},
                      NamedAnimation{"popInVeryFast", popInVeryFast, "popIn", 0.15},
                      NamedAnimation{"popOut", popOut, "popOut", 0.5},
                      NamedAnimation{"popOutFast", popOutFast, "popOut", 0.25},
                      NamedAnimation{"popOutVeryFast", popOutVeryFast, "popOut", 0.15},
                      NamedAnimation{"emptyAnimation", emptyAnimation, "empty", 0.5},
                      NamedAnimation{"emptyAnimationFast", emptyAnimationFast, "empty", 0.25},
                      NamedAnimation{"emptyAnimationVeryFast", emptyAnimationVeryFast, "empty", 0.15},
                      NamedAnimation{"emptyAnimationSlow", emptyAnimationSlow, "empty", 0.75},
                      NamedAnimation{"emptyAnimationVerySlow", emptyAnimationVerySlow, "empty", 1.0}),
    [](const ::testing::TestParamInfo<NamedAnimation>& info) { return std::string(info.param.name); });

using FadeTest = vnt::testing::ManualClockTest;

TEST_F(FadeTest, FadeInShowsAHiddenViewFromZeroToFull) {
    auto view = layerView();
    view->setHidden(true);
    auto group = fadeIn(view);
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(group->timingFunction()->name(), "easeIn");
    // The view is unhidden at once, so it must start fully transparent to avoid a flash. Halfway,
    // at 0.25 s, the test asks only for a value between 0 and 1, because the easing curve bends
    // it.
    EXPECT_DOUBLE_EQ(shownOpacity(view), 0.0);
    advance(0.25);
    EXPECT_GT(shownOpacity(view), 0.0);
    EXPECT_LT(shownOpacity(view), 1.0);
    advance(0.25);
    EXPECT_DOUBLE_EQ(view->layer()->opacity(), 1.0);
    EXPECT_FALSE(view->isHidden());
    EXPECT_FALSE(isFaded(view));
}

TEST_F(FadeTest, CompletedFadeOutHidesTheView) {
    auto view = layerView();
    EXPECT_EQ(fadeOut(view)->timingFunction()->name(), "easeOut");
    // At 0.3 s of 0.5 s the view must still be visible, since hiding it early would cut the fade
    // short. It is hidden at the end, not at the start.
    advance(0.3);
    EXPECT_FALSE(view->isHidden());
    advance(0.2);
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(isFaded(view));
}

// The fade-out is removed before it has run, but its end step is still called. That step must see
// that the fade was not completed and leave the view visible.
TEST_F(FadeTest, FadeOutFollowedAtOnceByFadeInEndsShown) {
    auto view = layerView();
    fadeOut(view);
    fadeIn(view);
    advance(1.0);
    EXPECT_FALSE(view->isHidden());
    EXPECT_DOUBLE_EQ(view->layer()->opacity(), 1.0);
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(FadeTest, ReplacedFadeOutDoesNotHideTheViewBeforeTheNewerOneEnds) {
    auto view = layerView();
    fadeOut(view);
    advance(0.1);
    auto newer = fadeOut(view);
    drainMainLoop();  // the first fade-out has ended, removed
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->layer()->animationForKey("fadeOut"), newer);
    // This is 0.55 s after the start, later than the first fade-out would have ended at 0.5 s. The
    // view still shows, because the newer one started at 0.1 s and ends at 0.6 s.
    advance(0.45);
    EXPECT_FALSE(view->isHidden());
    advance(0.05);
    EXPECT_TRUE(view->isHidden());
}

TEST_F(FadeTest, ReplacedGroupDoesNotCutShortTheNewerOneUnderItsKey) {
    auto view = layerView();
    fadeIn(view);
    advance(0.2);
    auto newer = fadeIn(view);
    drainMainLoop();  // the replaced group's end step has run
    EXPECT_EQ(view->layer()->animationForKey("fadeIn"), newer);
    EXPECT_DOUBLE_EQ(view->layer()->opacity(), 0.0);  // not set to the old group's end value
    // Now at 0.45 s. The replaced group would have ended at 0.5 s, but the newer one began at 0.2
    // s and needs until 0.7 s to reach full opacity.
    advance(0.25);
    EXPECT_LT(shownOpacity(view), 1.0);
    advance(0.25);
    EXPECT_DOUBLE_EQ(view->layer()->opacity(), 1.0);
    EXPECT_EQ(view->layer()->animationForKey("fadeIn"), nullptr);
}

// With no layer there is nothing to animate, so the helpers return null and callers must check for
// that. Fading in still unhides the view, while fading out leaves it visible, even after a second.
TEST_F(FadeTest, ViewWithoutLayerIsFadedAndOnlyUnhides) {
    auto view = kit::make<kit::View>(kit::Rect{0, 0, 10, 10});
    EXPECT_TRUE(isFaded(view));
    EXPECT_DOUBLE_EQ(alpha(view), 0.0);
    view->setHidden(true);
    EXPECT_EQ(fadeIn(view), nullptr);
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(fadeOut(view), nullptr);
    EXPECT_EQ(popIn(view), nullptr);
    EXPECT_EQ(emptyAnimation(view), nullptr);
    advance(1.0);
    EXPECT_FALSE(view->isHidden());
}

TEST_F(FadeTest, FadedAncestorCounts) {
    auto parent = layerView();
    auto child = kit::make<kit::View>(kit::Rect{0, 0, 10, 10});
    parent->addSubview(child);  // layer-backed with its parent
    EXPECT_FALSE(isFadedOrAncestor(child));
    // The child keeps its own opacity, so asking about it alone says "not faded". The second check
    // also looks at its parents and finds the transparent one.
    setAlpha(parent, 0);
    EXPECT_FALSE(isFaded(child));
    EXPECT_TRUE(isFadedOrAncestor(child));
}

using PopTest = vnt::testing::ManualClockTest;

TEST_F(PopTest, PopInFastScalesFromNothingToFull) {
    auto view = layerView();
    auto group = popInFast(view);
    EXPECT_EQ(group->timingFunction()->name(), "easeIn");
    EXPECT_DOUBLE_EQ(shownScale(view), 0.0);
    advance(0.125);
    EXPECT_GT(shownScale(view), 0.0);
    EXPECT_LT(shownScale(view), 1.0);
    advance(0.125);
    EXPECT_DOUBLE_EQ(view->layer()->transform().scaleX, 1.0);
    EXPECT_EQ(view->layer()->animationForKey("popIn"), nullptr);
}

// The scale stays at 0 afterwards, so the layer remains invisible until something sets its
// transform again, for example a pop-in.
TEST_F(PopTest, PopOutLeavesTheLayerAtScaleZero) {
    auto view = layerView();
    EXPECT_EQ(popOutFast(view)->timingFunction()->name(), "easeOut");
    EXPECT_DOUBLE_EQ(shownScale(view), 1.0);
    advance(0.25);
    EXPECT_DOUBLE_EQ(view->layer()->transform().scaleX, 0.0);
}

TEST_F(PopTest, CenteredLayerScalesAboutTheViewsCentre) {
    auto view = layerView({10, 20, 100, 50});
    makeLayerCentered(view);
    EXPECT_EQ(view->layer()->anchorPoint(), (kit::Point{0.5, 0.5}));
    // The centre is 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45. Moving the anchor alone would shift
    // the layer by half its size, so the position has to move with it to keep the frame.
    EXPECT_EQ(view->layer()->position(), (kit::Point{60, 45}));
    EXPECT_EQ(view->layer()->frame(), view->frame());
}

using AnimateTest = vnt::testing::ManualClockTest;

// The changes run during the call and see the duration in the current context. The grouping is
// closed when the call returns, while the completion still waits for the 0.4 s to pass.
TEST_F(AnimateTest, ChangesRunInsideAGroupingAndTheCompletionAfterTheDuration) {
    double seenDuration = 0;
    bool completed = false;
    animateWithDuration(
        0.4, [&] { seenDuration = kit::AnimationContext::currentContext().duration(); },
        [&] { completed = true; });
    EXPECT_DOUBLE_EQ(seenDuration, 0.4);
    EXPECT_EQ(kit::AnimationContext::groupingDepth(), 0);
    advance(0.39);
    EXPECT_FALSE(completed);
    advance(0.01);
    EXPECT_TRUE(completed);
}

using AppearanceViewTest = vnt::testing::ManualClockTest;

TEST_F(AppearanceViewTest, SwitchesAtOnceOrWithFades) {
    auto container = kit::make<VNTAppearanceView>(kit::Rect{0, 0, 100, 100});
    // The animated switch fades the layers of both views, so the container has to be layer-backed.
    container->setWantsLayer(true);
    auto first = kit::make<kit::View>();
    auto second = kit::make<kit::View>();
    container->addSubview(first);
    container->addSubview(second);
    second->setHidden(true);

    container->setVisibleView(first);
    EXPECT_FALSE(first->isHidden());
    container->setVisibleView(second, true);
    // The new view is reported at once, although both views stay unhidden until the old one has
    // faded out after 0.5 s.
    EXPECT_EQ(container->visibleView(), second);
    EXPECT_FALSE(second->isHidden());
    EXPECT_FALSE(first->isHidden());  // still fading out
    EXPECT_NE(first->layer()->animationForKey("fadeOut"), nullptr);
    EXPECT_NE(second->layer()->animationForKey("fadeIn"), nullptr);
    advance(0.5);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());

    // Without the second argument the switch is immediate: the checks follow with no advance().
    container->setVisibleView(first);
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(second->isHidden());
}

}  // namespace
