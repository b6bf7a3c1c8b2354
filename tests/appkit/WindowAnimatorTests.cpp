/*
 * Checks that animated window changes reach their end values at once, while a record keeps each
 * change with the duration in force when it was made.
 */
#include <string>

#include "AppKitTestSupport.h"
#include "appkit/AnimationContext.h"

namespace {

using kit::testing::InterfaceTest;

TEST_F(InterfaceTest, AnimatedWindowChangesTakeTheirEndValueAndTheGroupingsDuration) {
    auto window = kit::make<kit::Window>(kit::Rect{0, 0, 100, 50});
    kit::AnimationContext::runAnimationGroup([&](kit::AnimationContext& context) {
        context.setDuration(1.0);
        window->animateFrame({10, 20, 200, 80}, true);
        window->animateAlphaValue(0.5);
    });
    // Made after the grouping has ended, so the duration of 1.0 set inside must no longer apply.
    window->animateAlphaValue(1.0);  // outside a grouping: the base duration

    EXPECT_EQ(window->frame(), (kit::Rect{10, 20, 200, 80}));
    EXPECT_DOUBLE_EQ(window->alphaValue(), 1.0);
    ASSERT_FALSE(window->frameChanges().empty());
    EXPECT_TRUE(window->frameChanges().back().animate);
    const auto& changes = window->animatedChanges();
    // Changes are recorded in call order, and the two alpha changes stay separate entries instead
    // of merging into the later one.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].key, "frame");
    EXPECT_EQ(changes[0].frame, (kit::Rect{10, 20, 200, 80}));
    EXPECT_DOUBLE_EQ(changes[0].duration, 1.0);
    EXPECT_EQ(changes[1].key, "alphaValue");
    EXPECT_DOUBLE_EQ(changes[1].alphaValue, 0.5);
    EXPECT_DOUBLE_EQ(changes[1].duration, 1.0);
    // The base duration is 0.25 seconds.
    EXPECT_DOUBLE_EQ(changes[2].duration, 0.25);
}

}  // namespace
