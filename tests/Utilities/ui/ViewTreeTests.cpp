/*
 * Builds small view trees by hand and checks the helpers that walk, search, copy, focus and lay
 * them out. The tests on walks and searches share one tree whose tags, marker classes and hidden
 * flags are chosen so that a wrong order or a missed check gives a different view. The layout
 * tests use a view that counts its layout passes and notes how deep in animation groups it was at
 * the time.
 */
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/AnimationContext.h"
#include "appkit/LayoutConstraint.h"
#include "Utilities/ui/NSLayoutConstraint+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils.h"

using namespace VantoraUtils;

namespace {

// Shares no base with the view classes, so it plays the part of a protocol. The virtual destructor
// makes it polymorphic, which the cast from a marker back to its view requires.
class Marker {
public:
    virtual ~Marker() = default;
};

class MarkedView : public kit::View, public Marker {
public:
    using kit::View::View;
};

// Notes each layout pass without arranging anything, so the counts show when a helper really
// triggered a layout.
class CountingLayoutView : public kit::View {
public:
    using kit::View::View;
    int layouts = 0;
    // Starts at -1, a depth that no real pass can report, so a view that was never laid out is
    // told apart from one laid out outside an animation.
    int depthDuringLayout = -1;
    void layout() override {
        ++layouts;
        depthDuringLayout = kit::AnimationContext::groupingDepth();
    }
};

// Accepts the keyboard focus, which the focus test needs for its request to succeed.
class FocusableView : public kit::View {
public:
    using kit::View::View;
    bool acceptsFirstResponder() const override { return true; }
};

// root
// ├── a (tag 1)
// │   └── a1 (marked, tag 2)
// └── b (marked, hidden)
//     └── b1 (marked, tag 2)
struct Tree {
    kit::Ref<kit::View> root = kit::make<kit::View>(kit::Rect{0, 0, 200, 100});
    kit::Ref<kit::View> a = kit::make<kit::View>();
    kit::Ref<MarkedView> a1 = kit::make<MarkedView>();
    kit::Ref<MarkedView> b = kit::make<MarkedView>();
    kit::Ref<MarkedView> b1 = kit::make<MarkedView>();
    // The order of the calls fixes the order of the walks: a is added before b, so a and a1 come
    // before b and b1.
    Tree() {
        root->addSubview(a);
        a->addSubview(a1);
        root->addSubview(b);
        b->addSubview(b1);
        a->setTag(1);
        // Tag 2 is given twice on purpose, so a search by tag has to settle for the first match in
        // walking order.
        a1->setTag(2);
        b1->setTag(2);
        // Hides b alone. The flag of b1 stays false, although it lies inside a hidden view.
        b->setHidden(true);
    }
};

using ViewTreeTest = vnt::testing::ManualClockTest;

TEST_F(ViewTreeTest, WalkVisitsEachSubviewBeforeItsOwnSubviews) {
    Tree t;
    std::vector<kit::View*> seen;
    // The starting view is not reported. The walk goes down into a before moving on to b, which
    // gives a, a1, b, b1.
    enumerateDescendants(t.root, [&](const ViewRef& v, bool&) { seen.push_back(v.get()); });
    EXPECT_EQ(seen, (std::vector<kit::View*>{t.a.get(), t.a1.get(), t.b.get(), t.b1.get()}));

    std::vector<kit::View*> marked;
    // Unmarked views are passed over but still walked through: a is not reported, yet a1 below it
    // is. Being hidden makes no difference here.
    enumerateDescendantsWithProtocol<Marker>(t.root, [&](const kit::Ref<Marker>& m, bool&) {
        marked.push_back(dynamic_cast<kit::View*>(m.get()));
    });
    EXPECT_EQ(marked, (std::vector<kit::View*>{t.a1.get(), t.b.get(), t.b1.get()}));
}

TEST_F(ViewTreeTest, StopInANestedLevelEndsTheWholeWalk) {
    Tree t;
    std::vector<kit::View*> seen;
    enumerateDescendantsWithClass<MarkedView>(t.root, [&](const kit::Ref<MarkedView>& v, bool& stop) {
        seen.push_back(v.get());
        // Set while the walk is one level down, inside a. If it ended just that level, b and b1
        // would still be reported.
        stop = true;
    });
    EXPECT_EQ(seen, std::vector<kit::View*>{t.a1.get()});
}

TEST_F(ViewTreeTest, SearchesByTagAndClass) {
    Tree t;
    EXPECT_EQ(descendantWithTag(t.root, 2), t.a1);
    EXPECT_EQ(descendantWithTag(t.root, 7), nullptr);
    EXPECT_EQ(descendantWithTag(t.a1, 2), nullptr);  // the view itself is not searched

    t.a1->setHidden(true);
    // The search by class ignores visibility, so the hidden a1 is still the first match.
    EXPECT_EQ(descendantWithClass<MarkedView>(t.root), t.a1);
    // a1 and b are hidden themselves, and b1 is ruled out because its superview b is hidden. No
    // candidate is left.
    EXPECT_EQ(visibleDescendantWithClass<MarkedView>(t.root), nullptr);
    t.b->setHidden(false);
    EXPECT_EQ(visibleDescendantWithClass<MarkedView>(t.root), t.b);
    t.b->setHidden(true);
    t.b1->setHidden(false);
    t.a1->setHidden(false);
    // With b hidden again and a1 shown, the search must pass over the subtree of b and find a1
    // even though b1 is not hidden itself.
    EXPECT_EQ(visibleDescendantWithClass<MarkedView>(t.root), t.a1);
}

TEST_F(ViewTreeTest, AncestorSearches) {
    Tree t;
    EXPECT_EQ(ancestorViewWithClass<MarkedView>(t.b1), t.b);
    // The search starts at the superview. Above b there is just the unmarked root, so only the
    // variant that includes the view itself finds b.
    EXPECT_EQ(ancestorViewWithClass<MarkedView>(t.b), nullptr);
    EXPECT_EQ(ancestorViewOrSelfWithClass<MarkedView>(t.b), t.b);
    // A view is not its own ancestor, and a null view has none.
    EXPECT_FALSE(hasAncestor(t.b1, t.b1));
    EXPECT_TRUE(hasAncestor(t.b1, t.root));
    EXPECT_FALSE(hasAncestor(t.a1, t.b));
    EXPECT_FALSE(hasAncestor(nullptr, t.root));

    auto window = kit::make<kit::Window>();
    window->contentView()->addSubview(t.root);
    // The climb from a1 goes through a and root to the content view, so it crosses the point where
    // the tree was attached.
    EXPECT_TRUE(hasAncestor(t.a1, window->contentView()));
}

TEST_F(ViewTreeTest, AutoresizingSubviewFillsTheContainerAndFollowsIt) {
    auto container = kit::make<kit::View>(kit::Rect{5, 5, 300, 200});
    auto subview = kit::make<kit::View>(kit::Rect{1, 2, 3, 4});
    addSubviewAutoresizing(container, subview);
    EXPECT_EQ(subview->superview(), container);
    // The subview loses its old frame and fills the container in the container's own coordinates,
    // hence the origin 0, 0 and not 5, 5.
    EXPECT_EQ(subview->frame(), (kit::Rect{0, 0, 300, 200}));
    EXPECT_EQ(subview->autoresizingMask(), 27u);
    container->setFrameSize({500, 120});
    EXPECT_EQ(subview->frame(), (kit::Rect{0, 0, 500, 120}));
}

TEST_F(ViewTreeTest, FocusAndScreenFrameNeedAWindow) {
    auto field = kit::make<FocusableView>(kit::Rect{10, 10, 50, 20});
    // Outside a window there is nothing to take focus from and no screen position, so the helpers
    // answer false and an empty rectangle.
    EXPECT_FALSE(turnFirstResponder(field));
    EXPECT_EQ(frameOnScreen(field), kit::Rect());

    auto window = kit::make<kit::Window>(kit::Rect{100, 200, 400, 300});
    auto box = kit::make<kit::View>(kit::Rect{20, 30, 200, 100});
    window->contentView()->addSubview(box);
    box->addSubview(field);
    EXPECT_TRUE(turnFirstResponder(field));
    EXPECT_TRUE(isViewFirstResponder(field));
    EXPECT_FALSE(isViewFirstResponder(box));
    EXPECT_TRUE(isViewFirstResponderOrDescendant(box));
    // The origins add up along the way: 100 + 20 + 10 = 130 across and 200 + 30 + 10 = 240 up. The
    // size is unchanged.
    EXPECT_EQ(frameOnScreen(field), (kit::Rect{130, 240, 50, 20}));
}

TEST_F(ViewTreeTest, CopyKeepsTheTreeAndFailsForViewsThatCannotBeCopied) {
    Tree t;
    auto plain = kit::make<kit::View>(kit::Rect{1, 2, 3, 4});
    // The child is there to show that the copy takes the subviews along and not just the view's
    // own values.
    plain->addSubview(kit::make<kit::View>(kit::Rect{0, 0, 1, 1}));
    plain->setTag(9);
    auto copy = archivedCopy(plain);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, plain);
    EXPECT_EQ(copy->frame(), plain->frame());
    EXPECT_EQ(copy->tag(), 9);
    EXPECT_EQ(copy->subviews().size(), 1u);
    EXPECT_EQ(archivedCopy(t.b), nullptr);  // a class that does not copy itself
}

TEST_F(ViewTreeTest, ForcedLayoutLaysOutAtOnce) {
    auto view = kit::make<CountingLayoutView>();
    // A new view is not marked as needing layout, so this call does nothing. The forced update
    // must lay it out regardless and leave no layout pending.
    layoutIfNeeded(view);
    EXPECT_EQ(view->layouts, 0);
    forceLayoutUpdate(view);
    EXPECT_EQ(view->layouts, 1);
    EXPECT_FALSE(view->needsLayout());
}

TEST_F(ViewTreeTest, ConstraintSwitchLaysItsItemsOutInsideAnAnimation) {
    auto first = kit::make<CountingLayoutView>();
    auto second = kit::make<CountingLayoutView>();
    auto constraint = kit::make<kit::LayoutConstraint>(first, second);

    activateConstraintAnimatingBothViews(constraint, 0.3);
    EXPECT_TRUE(constraint->isActive());
    EXPECT_EQ(first->layouts, 1);
    EXPECT_EQ(second->layouts, 1);
    // A depth of 1 shows that the layout ran inside the animation group, which is what lets the
    // change of position animate.
    EXPECT_EQ(second->depthDuringLayout, 1);

    // Only the second view is laid out at once. The first keeps its count of 1 and stays marked
    // for a later layout pass.
    deactivateConstraintAnimatingSecondView(constraint, 0.3);
    EXPECT_FALSE(constraint->isActive());
    EXPECT_EQ(first->layouts, 1);
    EXPECT_TRUE(first->needsLayout());
    EXPECT_EQ(second->layouts, 2);
}

}  // namespace
