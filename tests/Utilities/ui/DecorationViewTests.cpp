/*
 * Checks views that decorate an interface: fills, side shadows, lines and split dividers. Fill
 * colours are checked by drawing a view and reading back the recorded commands, while shadows and
 * lines are checked through the properties of their layers. An adapting container is different, as
 * it passes its colour on to the adaptive views below it. The views are built without a window.
 * The list of screens is shared by the whole process, so the test that replaces it puts the old
 * list back at its end.
 */
#include "InterfaceTestSupport.h"
#include "appkit/GradientLayer.h"
#include "appkit/GraphicsContext.h"
#include "appkit/Screen.h"
#include "Utilities/ui/VNTDecorationView.h"
#include "Utilities/ui/VNTFillAdaptingView.h"
#include "Utilities/ui/VNTFillAdaptiveView.h"
#include "Utilities/ui/VNTFillView.h"
#include "Utilities/ui/VNTLeftShadowAdaptiveView.h"
#include "Utilities/ui/VNTLineView.h"
#include "Utilities/ui/VNTRightShadowView.h"
#include "Utilities/ui/VNTSplitView.h"

namespace {

using DecorationViewTest = vnt::testing::ManualClockTest;

// The colour of the last rectangle the view filled.
std::optional<kit::Color> paintedColour(const kit::Ref<kit::View>& view) {
    // Drawing at once makes lastDrawing reflect the view's present state. A view that fills
    // nothing gives no colour, and a fill that doesn't cover the whole bounds fails the test.
    view->display();
    std::optional<kit::Color> colour;
    for (const auto& command : view->lastDrawing()->commands()) {
        if (command.kind == kit::GraphicsContext::CommandKind::FillRect) {
            EXPECT_EQ(command.rect, view->bounds());
            colour = command.color;
        }
    }
    return colour;
}

TEST_F(DecorationViewTest, OverriddenAlphaAppliesNowAndToLaterColours) {
    auto fill = kit::make<VNTFillView>(kit::Rect{0, 0, 40, 20});
    fill->setFillColor(kit::Color::red());
    EXPECT_EQ(paintedColour(fill), kit::Color::red());

    fill->setOverridenAlpha(0.5);
    EXPECT_TRUE(fill->alphaOverriden());
    EXPECT_EQ(paintedColour(fill), kit::Color::red().withAlphaComponent(0.5));
    fill->setFillColor(kit::Color::blue());
    // This is checked before paintedColour, which draws the view regardless and would hide a
    // missing request to redraw.
    EXPECT_TRUE(fill->needsDisplay());
    EXPECT_EQ(paintedColour(fill), kit::Color::blue().withAlphaComponent(0.5));
}

TEST_F(DecorationViewTest, AdaptingContainerColoursOnlyAdaptiveViews) {
    auto container = kit::make<VNTFillAdaptingView>(kit::Rect{0, 0, 100, 40});
    auto first = kit::make<VNTFillAdaptiveView>();
    auto nested = kit::make<kit::View>();
    auto second = kit::make<VNTFillAdaptiveView>();
    auto plain = kit::make<VNTFillView>();
    auto shadow = kit::make<VNTLeftShadowAdaptiveView>();
    container->addSubview(first);
    container->addSubview(nested);
    // These two views sit below a plain kit::View, so the container has to search through views
    // that are not adaptive themselves.
    nested->addSubview(second);
    nested->addSubview(shadow);
    container->addSubview(plain);

    container->setFillColor(kit::Color::green());
    EXPECT_EQ(first->fillColor(), kit::Color::green());
    EXPECT_EQ(second->fillColor(), kit::Color::green());
    EXPECT_EQ(shadow->gradientColor(), kit::Color::green());
    EXPECT_FALSE(plain->fillColor().has_value());
    // The container hands the colour on and keeps none for itself.
    EXPECT_FALSE(container->fillColor().has_value());
}

TEST_F(DecorationViewTest, ShadowsRunFromTheirColourToTransparentTowardsTheirSide) {
    auto left = kit::make<VNTLeftShadowAdaptiveView>(kit::Rect{0, 0, 10, 30});
    auto gradient = left->gradientLayer();
    ASSERT_NE(gradient, nullptr);
    // The points are fractions of the layer's size: from x = 1 to x = 0 at half height, so the
    // colour is full at the right edge and fades out to the left.
    EXPECT_EQ(gradient->startPoint(), (kit::Point{1.0, 0.5}));
    EXPECT_EQ(gradient->endPoint(), (kit::Point{0.0, 0.5}));

    left->layer()->addAnimation(kit::make<kit::Animation>(), "any");
    left->setFillColor(kit::Color::blue());
    EXPECT_EQ(gradient->colors(), (std::vector<kit::Color>{kit::Color::blue(), kit::Color::blue().withAlphaComponent(0)}));
    EXPECT_EQ(left->layer()->backgroundColor(), kit::Color::clear());
    EXPECT_TRUE(left->layer()->animationKeys().empty());  // the change shows at once

    // Having no colour empties the gradient's list instead of leaving a pair of transparent
    // colours.
    left->setFillColor(std::nullopt);
    EXPECT_TRUE(gradient->colors().empty());

    auto right = kit::make<VNTRightShadowView>();
    EXPECT_EQ(right->gradientLayer()->startPoint(), (kit::Point{0.0, 0.5}));
    EXPECT_EQ(right->gradientLayer()->endPoint(), (kit::Point{1.0, 0.5}));
}

TEST_F(DecorationViewTest, DecorationLetsClicksThrough) {
    auto base = kit::make<kit::View>(kit::Rect{0, 0, 100, 100});
    auto decoration = kit::make<VNTDecorationView>(kit::Rect{0, 0, 100, 100});
    base->addSubview(decoration);
    // The decoration lies on top and covers the point, yet the hit goes to the view below it.
    EXPECT_EQ(base->hitTest({50, 50}), base);
}

TEST_F(DecorationViewTest, LineFollowsTheViewsSizeAlongItsDirection) {
    auto line = kit::make<VNTLineView>(kit::Rect{0, 0, 10, 10});
    line->setWantsLayer(true);
    line->setIsHorizontal(true);
    line->setLineColor(kit::Color::black());
    line->setFrameSize({200, 40});
    auto layer = line->lineLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->frame(), (kit::Rect{0, 0, 200, 1}));
    EXPECT_EQ(layer->backgroundColor(), kit::Color::black());

    // The layer fetched earlier is checked again, so a change of direction must reshape that same
    // layer and not replace it. The line now takes its length from the height, 40.
    line->setIsHorizontal(false);
    EXPECT_EQ(layer->frame(), (kit::Rect{0, 0, 1, 40}));
}

TEST_F(DecorationViewTest, LineWidthInPixelsFollowsTheScreenScale) {
    auto screens = kit::Screen::screens();
    // The line belongs to no window, so its scale comes from this list. At scale 2 the default
    // width of 1 pixel is 0.5 points, and 4 pixels are 2 points.
    kit::Screen::setScreens({kit::make<kit::Screen>(kit::Rect{0, 0, 1000, 800}, kit::Rect{0, 0, 1000, 800}, 2.0)});
    auto line = kit::make<VNTLineView>(kit::Rect{0, 0, 100, 20});
    line->setWantsLayer(true);
    line->setIsHorizontal(true);
    EXPECT_DOUBLE_EQ(line->lineLayer()->frame().height(), 0.5);
    line->setLineWidthInPixels(4);
    EXPECT_DOUBLE_EQ(line->lineLayer()->frame().height(), 2.0);
    kit::Screen::setScreens(screens);
}

TEST_F(DecorationViewTest, SplitViewDividerColourFallsBackToThePlatforms) {
    auto split = kit::make<VNTSplitView>();
    // The expected colour comes from a fresh platform split view, so the test holds whatever that
    // colour is.
    EXPECT_EQ(split->dividerColor(), kit::SplitView().dividerColor());
    split->setDividerColor(kit::Color::red());
    EXPECT_EQ(split->dividerColor(), kit::Color::red());
}

}  // namespace
