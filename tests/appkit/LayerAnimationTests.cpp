/*
 * Checks the life of layer animations on a clock that the tests move by hand: when the delegate
 * hears of start and stop, what the presentation value is in between, and what stays on the layer
 * afterwards. Tests add an animation under a key, then either drain the main loop to let a pass
 * run without moving the time, or advance the clock by a fraction of the duration. Expected values
 * follow from that fraction, so the order and size of the steps matter. The later tests cover
 * groups, paths, key paths to model values and the completion of an animation context.
 */
#include <string>
#include <variant>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/AnimationContext.h"
#include "appkit/AnimationGroup.h"
#include "appkit/BasicAnimation.h"
#include "appkit/KeyframeAnimation.h"
#include "appkit/Layer.h"

using namespace kit;
using kit::testing::drainMainLoop;
using kit::testing::ManualClockInterfaceTest;

namespace {

// Keeps the two kinds of stop apart, so that a log shows whether an animation ran to its end or
// was taken off early.
class RecordingDelegate : public AnimationDelegate {
public:
    std::vector<std::string> log;
    void animationDidStart(const Ref<Animation>&) override { log.push_back("start"); }
    void animationDidStop(const Ref<Animation>&, bool finished) override {
        log.push_back(finished ? "stop finished" : "stop removed");
    }
};

// Leaves the fill mode and the removal on completion at their defaults; a test that wants the
// animation kept changes both on the result.
Ref<BasicAnimation> fade(double from, double to, double duration, const Ref<AnimationDelegate>& delegate) {
    auto animation = BasicAnimation::animationWithKeyPath("opacity");
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setDelegate(delegate);
    return animation;
}

// std::get throws when the value holds another type, so a missing value fails the test instead of
// reading as zero.
double number(const AnimationValue& value) { return std::get<double>(value); }

using LayerAnimationTest = ManualClockInterfaceTest;

TEST_F(LayerAnimationTest, AnimationStartsOnTheNextPassAndFinishesWhenItsTimeHasPassed) {
    auto layer = make<Layer>();
    auto delegate = std::make_shared<RecordingDelegate>();
    layer->addAnimation(fade(0, 1, 0.5, delegate), "fadeIn");
    EXPECT_TRUE(delegate->log.empty());
    // Adding the animation told the delegate nothing; the start is reported by the pass that runs
    // here, with the clock unmoved.
    drainMainLoop();
    EXPECT_EQ(delegate->log, std::vector<std::string>{"start"});

    advance(0.25);
    // 0.25 of 0.5 seconds is half the way from 0 to 1, and without a timing function the pace is
    // even.
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("opacity")), 0.5);
    EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);  // the model value is not touched
    EXPECT_NE(layer->animationForKey("fadeIn"), nullptr);

    // The steps add up to exactly 0.5, so reaching the duration is enough to finish; the time need
    // not go beyond it.
    advance(0.25);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "stop finished"}));
    EXPECT_EQ(layer->animationForKey("fadeIn"), nullptr);
}

TEST_F(LayerAnimationTest, ReplacingAKeyStopsTheOldAnimationUnfinished) {
    auto layer = make<Layer>();
    auto first = std::make_shared<RecordingDelegate>();
    auto second = std::make_shared<RecordingDelegate>();
    layer->addAnimation(fade(0, 1, 0.5, first), "fade");
    // Lets the first animation start, so that it has something to be stopped from when the same
    // key is used again.
    advance(0.1);
    layer->addAnimation(fade(1, 0, 0.5, second), "fade");
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});
    drainMainLoop();
    EXPECT_EQ(first->log, (std::vector<std::string>{"start", "stop removed"}));

    advance(0.45);  // past the first animation's end: it is not told again
    EXPECT_EQ(first->log.size(), 2u);
    EXPECT_EQ(second->log, std::vector<std::string>{"start"});
    // The second animation started when the clock stood at 0.1. The step before took it to 0.45 of
    // its 0.5 seconds, and this one completes it.
    advance(0.05);
    EXPECT_EQ(second->log, (std::vector<std::string>{"start", "stop finished"}));
}

TEST_F(LayerAnimationTest, KeptAnimationHoldsItsEndValueUntilRemovedWithoutASecondStop) {
    auto layer = make<Layer>();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto animation = fade(1, 0, 0.2, delegate);
    // Both settings are needed: the fill mode holds the end value, and without removal on
    // completion the animation stays on the layer to supply it.
    animation->setFillMode(kFillModeForwards);
    animation->setRemovedOnCompletion(false);
    layer->addAnimation(animation, "fadeOut");
    advance(0.3);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "stop finished"}));
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("opacity")), 0.0);
    EXPECT_EQ(layer->animationForKey("fadeOut"), animation);

    // The stop was already reported when the time ran out, so removal adds no entry. The
    // presentation value falls back from the held 0 to the model's opacity of 1.
    layer->removeAnimationForKey("fadeOut");
    drainMainLoop();
    EXPECT_EQ(delegate->log.size(), 2u);
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("opacity")), 1.0);
}

TEST_F(LayerAnimationTest, RemovingAllAnimationsStopsEachUnfinished) {
    auto layer = make<Layer>();
    auto delegate = std::make_shared<RecordingDelegate>();
    layer->addAnimation(fade(0, 1, 1, delegate), "a");
    layer->addAnimation(fade(0, 1, 1, delegate), "b");
    // No pass has run yet, but the delegate still gets a start for each animation before the
    // stops, so starts and stops stay paired.
    layer->removeAllAnimations();
    drainMainLoop();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "start", "stop removed", "stop removed"}));
    // Twice the duration goes by to show that no late finish follows a removal.
    advance(2);
    EXPECT_EQ(delegate->log.size(), 4u);
}

TEST_F(LayerAnimationTest, GroupMembersWithoutDurationRunForTheGroupsDurationAndPace) {
    auto layer = make<Layer>();
    auto scale = BasicAnimation::animationWithKeyPath("transform.scale");
    scale->setFromValue(0.0);
    scale->setToValue(1.0);
    auto group = make<AnimationGroup>();
    // The member has no duration or timing of its own and takes both from the group: 0.25 seconds,
    // eased in.
    group->setAnimations({scale});
    group->setDuration(0.25);
    group->setTimingFunction(MediaTimingFunction::functionWithName(kMediaTimingFunctionEaseIn));
    layer->addAnimation(group, "popIn");

    advance(0.125);
    double halfway = number(layer->presentationValue("transform.scale"));
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 0.5);  // ease-in is slow at the start
    advance(0.125);
    EXPECT_EQ(layer->animationForKey("popIn"), nullptr);
    // The group is gone by now, so this is the layer's own scale, which is 1 by default.
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("transform.scale")), 1.0);
}

TEST_F(LayerAnimationTest, DelegateThatIsTheAnimationItselfDoesNotKeepItAlive) {
    // The counter pointer has to be set before the animation can stop, as the callback increments
    // through it unchecked.
    struct SelfTelling : AnimationGroup, AnimationDelegate {
        int* stops = nullptr;
        void postInit() override {
            AnimationGroup::postInit();
            // Done after construction, because a shared pointer to the object itself cannot be had
            // inside its constructor.
            setDelegate(sharedAs<SelfTelling>());
        }
        void animationDidStop(const Ref<Animation>&, bool) override { ++*stops; }
    };
    int stops = 0;
    std::weak_ptr<SelfTelling> weak;
    {
        auto group = make<SelfTelling>();
        group->stops = &stops;
        // The weak pointer watches the group without owning it. At the end of this block both the
        // group and the layer are let go, and if the animation owned its delegate it would own
        // itself and never expire.
        weak = group;
        auto layer = make<Layer>();
        layer->addAnimation(group, "g");
        advance(0.3);
    }
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(LayerAnimationTest, KeyframesFollowAQuadraticPath) {
    auto layer = make<Layer>();
    auto move = KeyframeAnimation::animationWithKeyPath("position");
    BezierPath path;
    path.moveTo({0, 0});
    // The end point comes first, then the control point. At half time the curve is a quarter
    // start, half control, quarter end: x = 0 + 0 + 25 and y = 0 + 50 + 25, which gives (25, 75).
    path.quadCurveTo({100, 100}, {0, 100});
    move->setPath(path);
    move->setDuration(1);
    layer->addAnimation(move, "move");
    advance(0.5);
    EXPECT_EQ(std::get<Point>(layer->presentationValue("position")), (Point{25, 75}));
}

TEST_F(LayerAnimationTest, KeyPathsWriteTheModelValues) {
    auto layer = make<Layer>();
    // One number sets the scale on both axes, and the translation set next leaves it alone. A
    // value of the wrong type or an unknown path is refused with false.
    EXPECT_TRUE(layer->setValue("transform.scale", 0.5));
    EXPECT_TRUE(layer->setValue("transform.translation", Point{3, 4}));
    EXPECT_FALSE(layer->setValue("opacity", Point{1, 1}));
    EXPECT_FALSE(layer->setValue("unknown", 1.0));
    EXPECT_EQ(layer->transform(), (Transform{0.5, 0.5, 0, 3, 4}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(layer->value("unknown")));
}

TEST_F(LayerAnimationTest, GroupingCompletionRunsAfterItsDuration) {
    bool done = false;
    AnimationContext::runAnimationGroup([](AnimationContext& context) { context.setDuration(0.4); },
                                        [&] { done = true; });
    // The grouping is closed as soon as the call returns; only the completion waits for the 0.4
    // seconds, reached here as 0.3 + 0.1.
    EXPECT_EQ(AnimationContext::groupingDepth(), 0);
    advance(0.3);
    EXPECT_FALSE(done);
    advance(0.1);
    EXPECT_TRUE(done);
}

}  // namespace
