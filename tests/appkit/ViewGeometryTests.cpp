/*
 * Checks view geometry with worked numbers: resizing by mask, conversion between flipped and
 * unflipped coordinates, hit testing, and the layers and hidden state that follow the view tree.
 * The coordinate tests share one fixture whose views nest as window content, outer, flipped and
 * inner, so the same few offsets explain their expected values. The remaining tests build small
 * trees of their own.
 */
#include "AppKitTestSupport.h"
#include "appkit/Layer.h"
#include "appkit/View.h"
#include "appkit/Window.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

// Puts y = 0 at the top edge with y growing downwards. It also serves as the class that copyView
// refuses in the last test.
class FlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

TEST(ViewAutoresizingTest, SubviewFollowsItsMaskWhenTheSuperviewResizes) {
    struct Case {
        unsigned mask;
        Rect expected;  // the subview (10, 20, 30, 40) after 100 x 100 grows to 200 x 150
    };
    // The container grows by 100 in width and 50 in height. A single flexible part takes the whole
    // change: width 30 + 100 = 130, left margin 10 + 100 = 110, lower margin 20 + 50 = 70. A
    // flexible right margin takes it beyond the view, so the frame stays. With three flexible
    // parts of 10, 30 and 60, the change of 100 splits as 10, 30 and 60, giving x = 20 and width
    // 60.
    const Case cases[] = {
        {kViewNotSizable, {10, 20, 30, 40}},
        {kViewWidthSizable, {10, 20, 130, 40}},
        {kViewMinXMargin, {110, 20, 30, 40}},
        {kViewMaxXMargin, {10, 20, 30, 40}},
        {kViewHeightSizable, {10, 20, 30, 90}},
        {kViewMinYMargin, {10, 70, 30, 40}},
        // Flexible parts share the change by their sizes: margins 10 and 60, width 30.
        {kViewMinXMargin | kViewWidthSizable | kViewMaxXMargin, {20, 20, 60, 40}},
        {kViewWidthSizable | kViewHeightSizable, {10, 20, 130, 90}},
    };
    // Each case gets new views, so no resize builds on an earlier one.
    for (const auto& c : cases) {
        auto container = make<View>(Rect{0, 0, 100, 100});
        auto subview = make<View>(Rect{10, 20, 30, 40});
        subview->setAutoresizingMask(c.mask);
        container->addSubview(subview);
        container->setFrameSize({200, 150});
        EXPECT_EQ(subview->frame(), c.expected) << "mask " << c.mask;
    }
}

TEST(ViewAutoresizingTest, SubviewThatFillsItsContainerKeepsFillingIt) {
    auto container = make<View>(Rect{0, 0, 100, 80});
    auto filler = make<View>(container->bounds());
    // The margins are flexible but have size zero, so their proportional share of any change is
    // zero and the width and height take all of it.
    filler->setAutoresizingMask(kViewWidthSizable | kViewHeightSizable | kViewMinXMargin | kViewMinYMargin);
    auto nested = make<View>(Rect{0, 0, 100, 80});
    nested->setAutoresizingMask(kViewWidthSizable | kViewHeightSizable);
    filler->addSubview(nested);
    container->addSubview(filler);

    // One side grows by 150 and the other shrinks by 40, so both directions are covered, and the
    // nested view shows that the resize travels down two levels.
    container->setFrameSize({250, 40});
    EXPECT_EQ(filler->frame(), (Rect{0, 0, 250, 40}));
    EXPECT_EQ(nested->frame(), (Rect{0, 0, 250, 40}));

    container->setAutoresizesSubviews(false);
    // With autoresizing switched off the container shrinks alone, and the filler keeps its last
    // frame even though it is now larger.
    container->setFrameSize({10, 10});
    EXPECT_EQ(filler->frame(), (Rect{0, 0, 250, 40}));
}

// Nests the views so that conversions cross a flip in both directions. In window coordinates outer
// spans x 50 to 250 and y 60 to 160, flipped x 60 to 160 and y 70 to 120, and inner x 65 to 85 and
// y 105 to 115. Changing any of these frames changes the expected values of every test on this
// fixture.
class ViewCoordinatesTest : public InterfaceTest {
protected:
    void SetUp() override {
        window->contentView()->addSubview(outer);
        outer->addSubview(flipped);
        flipped->addSubview(inner);
    }
    Ref<Window> window = make<Window>(Rect{100, 200, 400, 300});
    Ref<View> outer = make<View>(Rect{50, 60, 200, 100});
    Ref<FlippedView> flipped = make<FlippedView>(Rect{10, 10, 100, 50});
    Ref<View> inner = make<View>(Rect{5, 5, 20, 10});  // in flipped, 5 points below its top
};

TEST_F(ViewCoordinatesTest, PointsConvertThroughFlippedAndUnflippedViews) {
    // The flipped view's origin is its top-left corner: 10 + 50 up from the outer origin.
    EXPECT_EQ(flipped->convertPointToView({0, 0}, outer), (Point{10, 60}));
    // A null view stands for the window's coordinates: the outer origin (50, 60) is added to the
    // (10, 60) found above.
    EXPECT_EQ(flipped->convertPointToView({0, 0}, nullptr), (Point{60, 120}));
    // The unflipped inner view's origin is its bottom-left corner, 15 below the flipped top.
    EXPECT_EQ(inner->convertPointToView({0, 0}, nullptr), (Point{65, 105}));
    EXPECT_EQ(inner->convertPointFromView({65, 105}, nullptr), (Point{0, 0}));
    // The flipped origin is (60, 120) in the window and the inner origin is (65, 105), so the
    // difference is (-5, 15).
    EXPECT_EQ(inner->convertPointFromView({0, 0}, flipped), (Point{-5, 15}));
}

TEST_F(ViewCoordinatesTest, RectsStayStandardAcrossAFlip) {
    // The rect covers the top 10 points of the flipped view. Its lower edge in outer is 60 - 10 =
    // 50, and that edge becomes the origin, so the height stays positive.
    EXPECT_EQ(flipped->convertRectToView({0, 0, 20, 10}, outer), (Rect{10, 50, 20, 10}));
    EXPECT_EQ(outer->convertRectToView({10, 50, 20, 10}, flipped), (Rect{0, 0, 20, 10}));
}

TEST_F(ViewCoordinatesTest, BoundsOriginScrollsTheSubviews) {
    // Moving the bounds origin up by 30 shifts the subviews down by 30 in the window: 120 - 30 =
    // 90.
    outer->setBoundsOrigin({0, 30});
    EXPECT_EQ(flipped->convertPointToView({0, 0}, nullptr), (Point{60, 90}));
    // Half of the flipped view now lies below the outer view's visible bounds.
    EXPECT_EQ(flipped->visibleRect(), (Rect{0, 0, 100, 30}));
}

TEST_F(ViewCoordinatesTest, HitTestFindsTheDeepestVisibleView) {
    auto content = window->contentView();
    // The point lies in all three nested views and the innermost one wins. The next two points
    // leave inner and then outer, so the answer moves up the tree.
    EXPECT_EQ(content->hitTest({70, 110}), inner);
    EXPECT_EQ(content->hitTest({100, 75}), flipped);
    EXPECT_EQ(content->hitTest({5, 5}), content);
    flipped->setHidden(true);
    // Hiding the flipped view takes inner out of the search with it, although inner itself was not
    // hidden.
    EXPECT_EQ(content->hitTest({70, 110}), outer);
}

TEST_F(ViewCoordinatesTest, WindowConvertsToTheScreenByItsOrigin) {
    Rect inWindow = inner->convertRectToView(inner->bounds(), nullptr);
    // The inner rect starts at (65, 105) in the window, and the window's origin (100, 200) is
    // added.
    EXPECT_EQ(window->convertRectToScreen(inWindow), (Rect{165, 305, 20, 10}));
}

TEST(ViewLayerTest, LayerBackedViewGivesItsSubviewsLayersInTheSameTree) {
    auto parent = make<View>(Rect{0, 0, 100, 100});
    auto first = make<View>(Rect{0, 0, 10, 10});
    auto second = make<View>(Rect{20, 0, 10, 10});
    parent->addSubview(first);
    EXPECT_EQ(parent->layer(), nullptr);  // no layer means no animation

    // The first subview is already in the tree at this point and the second is added later, so
    // both ways of getting a layer are covered.
    parent->setWantsLayer(true);
    ASSERT_NE(first->layer(), nullptr);
    EXPECT_EQ(first->layer()->superlayer(), parent->layer());
    EXPECT_EQ(first->layer()->frame(), first->frame());

    parent->addSubview(second, View::Place::Below, first);
    ASSERT_EQ(parent->layer()->sublayers().size(), 2u);
    // Index 0 is the rearmost sublayer, which has to be the view placed below the first.
    EXPECT_EQ(parent->layer()->sublayers()[0], second->layer());

    first->setFrame({5, 5, 40, 20});
    EXPECT_EQ(first->layer()->frame(), (Rect{5, 5, 40, 20}));
    first->setHidden(true);
    EXPECT_TRUE(first->layer()->isHidden());
    first->removeFromSuperview();
    // The view keeps its layer after removal; only the link to the parent's layer is gone.
    EXPECT_EQ(first->layer()->superlayer(), nullptr);
}

TEST(ViewTreeTest, HidingNotifiesTheViewAndItsShownDescendantsOnce) {
    struct Counting : View {
        int hides = 0, unhides = 0;
        void viewDidHide() override { ++hides; }
        void viewDidUnhide() override { ++unhides; }
    };
    auto top = make<Counting>();
    auto shown = make<Counting>();
    auto alreadyHidden = make<Counting>();
    top->addSubview(shown);
    top->addSubview(alreadyHidden);
    alreadyHidden->setHidden(true);
    // Hiding this view directly counted one hide of its own. The reset leaves just what hiding the
    // top view adds.
    alreadyHidden->hides = 0;

    top->setHidden(true);
    // The second call changes nothing and so must notify nobody.
    top->setHidden(true);
    EXPECT_EQ(top->hides, 1);
    EXPECT_EQ(shown->hides, 1);
    EXPECT_EQ(alreadyHidden->hides, 0);
    EXPECT_TRUE(shown->isHiddenOrHasHiddenAncestor());

    top->setHidden(false);
    EXPECT_EQ(shown->unhides, 1);
    // Its own hidden flag is still set, so showing the ancestor does not make it visible.
    EXPECT_EQ(alreadyHidden->unhides, 0);
}

TEST(ViewTreeTest, CopyKeepsStateAndSubviewsButRefusesUnknownClasses) {
    auto original = make<View>(Rect{1, 2, 3, 4});
    original->setTag(7);
    original->setAutoresizingMask(kViewWidthSizable);
    original->addSubview(make<View>(Rect{0, 0, 1, 1}));
    auto copy = original->copyView();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->frame(), original->frame());
    EXPECT_EQ(copy->tag(), 7);
    EXPECT_EQ(copy->autoresizingMask(), kViewWidthSizable);
    ASSERT_EQ(copy->subviews().size(), 1u);
    // The subviews are copied too, not shared between the two trees.
    EXPECT_NE(copy->subviews()[0], original->subviews()[0]);

    original->addSubview(make<FlippedView>());
    // One subview that cannot be copied makes the whole copy null, rather than a tree with that
    // subview left out.
    EXPECT_EQ(original->copyView(), nullptr);
}

}  // namespace
