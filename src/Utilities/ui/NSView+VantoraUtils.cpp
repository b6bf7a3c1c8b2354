/*
 * Animates views through their layers, walks and searches the view tree, and moves the keyboard
 * focus between text fields. The named fade, pop and timer variants pass a fixed duration to one
 * general function per effect, which runs a group on the layer under that effect's key. The fades
 * use these keys to drop each other and to decide at the end whether to hide the view. Searches by
 * tag or predicate share one stoppable depth-first walk, and the focus moves end in
 * turnFirstResponder, which needs the view to be in a window.
 */
#include "Utilities/ui/NSView+VantoraUtils.h"

#include <algorithm>
#include <vector>

#include "appkit/AnimationContext.h"
#include "appkit/Layer.h"
#include "appkit/Window.h"
#include "foundation/DispatchQueue.h"
#include "Utilities/ui/CAAnimation+VantoraUtils.h"
#include "Utilities/ui/CALayer+VantoraUtils.h"
#include "Utilities/ui/NSControl+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"

namespace VantoraUtils {
namespace {

// Opacity below this counts as faded.
constexpr double kFadedAlpha = 0.00001;

// Callers need one check only: a null view and a view without a layer both give none.
kit::Ref<kit::Layer> layerOf(const ViewRef& view) { return view ? view->layer() : nullptr; }

}  // namespace

// ---- fades ----

GroupRef fadeInWithDuration(const ViewRef& view, double duration) {
    if (!view) {
        return nullptr;
    }
    auto layer = view->layer();
    // A view without a layer skips this step but is still unhidden below, just without a fade.
    if (layer) {
        layer->removeAnimationForKey(VNTFadeOutAnimationKey);
        // The opacity drops to 0 while the view may still be hidden, so that unhiding it does not
        // show it at its old opacity before the fade starts.
        layer->setOpacity(0);
    }
    // This has to follow the removal of the fade-out. Should that group's end step run at once, it
    // would find neither fade on the layer and hide the view; this line then shows it again.
    view->setHidden(false);
    return easeIn(layer, {VantoraUtils::fadeIn()}, duration, VNTFadeInAnimationKey);
}

GroupRef fadeOutWithDuration(const ViewRef& view, double duration) {
    auto layer = layerOf(view);
    if (!layer) {
        return nullptr;
    }
    // The end step below takes a fade-in on the layer for a newer one and leaves the view shown,
    // so an older one must be gone before the fade-out starts.
    layer->removeAnimationForKey(VNTFadeInAnimationKey);
    auto group = easeOut(layer, {VantoraUtils::fadeOut()}, duration, VNTFadeOutAnimationKey);
    // The weak reference keeps a pending end step from holding the view alive. If the view is gone
    // by then, layerOf gets null and the step does nothing.
    kit::WeakRef<kit::View> weakView = view;
    group->setOnEnd([weakView] {
        auto view = weakView.lock();
        auto layer = layerOf(view);
        if (!layer) {
            return;
        }
        // A fade-in since then keeps the view shown; a newer fade-out hides it when it ends.
        if (layer->animationForKey(VNTFadeInAnimationKey) || layer->animationForKey(VNTFadeOutAnimationKey)) {
            return;
        }
        view->setHidden(true);
    });
    return group;
}

GroupRef fade(const ViewRef& view, bool in, double duration) {
    return in ? fadeInWithDuration(view, duration) : fadeOutWithDuration(view, duration);
}

GroupRef fade(const ViewRef& view, bool in) { return fade(view, in, VNTAnimationDuration); }

GroupRef fadeIn(const ViewRef& view) { return fadeInWithDuration(view, VNTAnimationDuration); }
GroupRef fadeInFast(const ViewRef& view) { return fadeInWithDuration(view, VNTAnimationDurationFast); }
GroupRef fadeInVeryFast(const ViewRef& view) { return fadeInWithDuration(view, VNTAnimationDurationVeryFast); }
GroupRef fadeInSlow(const ViewRef& view) { return fadeInWithDuration(view, VNTAnimationDurationSlow); }
GroupRef fadeInVerySlow(const ViewRef& view) { return fadeInWithDuration(view, VNTAnimationDurationVerySlow); }
GroupRef fadeOut(const ViewRef& view) { return fadeOutWithDuration(view, VNTAnimationDuration); }
GroupRef fadeOutFast(const ViewRef& view) { return fadeOutWithDuration(view, VNTAnimationDurationFast); }
GroupRef fadeOutVeryFast(const ViewRef& view) { return fadeOutWithDuration(view, VNTAnimationDurationVeryFast); }
GroupRef fadeOutSlow(const ViewRef& view) { return fadeOutWithDuration(view, VNTAnimationDurationSlow); }
GroupRef fadeOutVerySlow(const ViewRef& view) { return fadeOutWithDuration(view, VNTAnimationDurationVerySlow); }

// ---- pops ----

GroupRef popInWithDuration(const ViewRef& view, double duration) {
    auto grow = scale(1);
    // The start value is set explicitly, so the pop begins from nothing whatever scale the layer
    // has at the moment.
    grow->setFromValue(0.0);
    return easeIn(layerOf(view), {grow}, duration, VNTPopInAnimationKey);
}

GroupRef popOutWithDuration(const ViewRef& view, double duration) {
    auto shrink = scale(0);
    shrink->setFromValue(1.0);
    // Unlike a fade-out, this sets no end step that hides the view. A caller that wants the view
    // hidden afterwards has to see to that itself.
    return easeOut(layerOf(view), {shrink}, duration, VNTPopOutAnimationKey);
}

GroupRef popIn(const ViewRef& view) { return popInWithDuration(view, VNTAnimationDuration); }
GroupRef popInFast(const ViewRef& view) { return popInWithDuration(view, VNTAnimationDurationFast); }
GroupRef popInVeryFast(const ViewRef& view) { return popInWithDuration(view, VNTAnimationDurationVeryFast); }
GroupRef popOut(const ViewRef& view) { return popOutWithDuration(view, VNTAnimationDuration); }
GroupRef popOutFast(const ViewRef& view) { return popOutWithDuration(view, VNTAnimationDurationFast); }
GroupRef popOutVeryFast(const ViewRef& view) { return popOutWithDuration(view, VNTAnimationDurationVeryFast); }

// ---- timers ----

GroupRef emptyAnimationWithDuration(const ViewRef& view, double duration) {
    // The empty list leaves a group that only lasts its duration. Timers of every length share
    // this one key on a layer.
    return linearAnimations(layerOf(view), {}, duration, VNTEmptyAnimationKey);
}

GroupRef emptyAnimation(const ViewRef& view) { return emptyAnimationWithDuration(view, VNTAnimationDuration); }
GroupRef emptyAnimationFast(const ViewRef& view) { return emptyAnimationWithDuration(view, VNTAnimationDurationFast); }
GroupRef emptyAnimationVeryFast(const ViewRef& view) {
    return emptyAnimationWithDuration(view, VNTAnimationDurationVeryFast);
}
GroupRef emptyAnimationSlow(const ViewRef& view) { return emptyAnimationWithDuration(view, VNTAnimationDurationSlow); }
GroupRef emptyAnimationVerySlow(const ViewRef& view) {
    return emptyAnimationWithDuration(view, VNTAnimationDurationVerySlow);
}

// ---- opacity ----

double alpha(const ViewRef& view) {
    auto layer = layerOf(view);
    return layer ? layer->opacity() : 0;
}

void setAlpha(const ViewRef& view, double value) {
    if (auto layer = layerOf(view)) {
        layer->setOpacity(value);
    }
}

// alpha answers 0 for a null view and for one without a layer, so both count as faded.
bool isFaded(const ViewRef& view) { return alpha(view) < kFadedAlpha; }

bool isFadedOrAncestor(const ViewRef& view) {
    // The walk includes the view itself. A superview without a layer counts as faded and is enough
    // for true, while a null view never enters the loop and gives false.
    for (auto v = view; v; v = v->superview()) {
        if (isFaded(v)) {
            return true;
        }
    }
    return false;
}

void makeLayerCentered(const ViewRef& view) {
    auto layer = layerOf(view);
    if (!layer) {
        return;
    }
    // A layer's position is the point where its anchor lies in the superlayer, so moving the
    // anchor alone would shift the layer. Setting the position to the frame's centre keeps it in
    // place: a 100 by 40 frame at (10, 20) gives (60, 40).
    kit::Rect frame = view->frame();
    layer->setAnchorPoint({0.5, 0.5});
    layer->setPosition({frame.midX(), frame.midY()});
}

void animateWithDuration(double duration, const std::function<void()>& animations, std::function<void()> completion) {
    kit::AnimationContext::beginGrouping();
    // The duration belongs to the grouping just opened, so it must be set after beginGrouping and
    // before the changes that are to use it.
    kit::AnimationContext::currentContext().setDuration(duration);
    if (animations) {
        animations();
    }
    kit::AnimationContext::endGrouping();
    if (completion) {
        // The completion is timed by the clock and not tied to an animation's end, so it runs even
        // when the changes animated nothing or no changes were given.
        kit::DispatchQueue::main().after(kit::secondsF(duration), std::move(completion));
    }
}

// ---- the view tree ----

ViewRef archivedCopy(const ViewRef& view) { return view ? view->copyView() : nullptr; }

namespace {

// Answers whether the walk was stopped.
bool walk(const ViewRef& view, const std::function<void(const ViewRef&, bool& stop)>& block) {
    // A copy: the block may change the tree it walks.
    auto subviews = view->subviews();
    for (const auto& subview : subviews) {
        bool stop = false;
        block(subview, stop);
        // stop is tested before going deeper, so the subviews of the view that set it are not
        // visited. A true from the inner walk passes up through each level and ends the whole
        // walk. For A holding B and C, followed by D, the order is A, B, C, D.
        if (stop || walk(subview, block)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void enumerateDescendants(const ViewRef& view, const std::function<void(const ViewRef&, bool& stop)>& block) {
    if (view && block) {
        walk(view, block);
    }
}

ViewRef findDescendant(const ViewRef& view, bool skipHidden, const std::function<bool(const ViewRef&)>& accepts) {
    ViewRef found;
    enumerateDescendants(view, [&](const ViewRef& descendant, bool& stop) {
        if (skipHidden && descendant->isHiddenOrHasHiddenAncestor()) {
            // Returning without setting stop lets the walk go on. Hidden ancestors above the
            // starting view count too, so with skipHidden a search that starts in a hidden view
            // finds nothing.
            return;
        }
        if (accepts(descendant)) {
            found = descendant;
            stop = true;
        }
    });
    return found;
}

ViewRef descendantWithTag(const ViewRef& view, long tag) {
    return findDescendant(view, false, [tag](const ViewRef& v) { return v->tag() == tag; });
}

bool hasAncestor(const ViewRef& view, const ViewRef& ancestor) {
    if (!view || !ancestor) {
        return false;
    }
    // Starting at the superview is what keeps the view from counting as its own ancestor.
    for (auto v = view->superview(); v; v = v->superview()) {
        if (v == ancestor) {
            return true;
        }
    }
    return false;
}

void addSubviewAutoresizing(const ViewRef& container, const ViewRef& subview) {
    if (!container || !subview) {
        return;
    }
    // The container's bounds are used, not its frame, because a subview's frame is measured in the
    // container's own coordinates.
    subview->setFrame(container->bounds());
    subview->setAutoresizingMask(kit::kViewMinXMargin | kit::kViewWidthSizable | kit::kViewMinYMargin |
                                 kit::kViewHeightSizable);
    container->addSubview(subview);
}

// ---- focus ----

bool turnFirstResponder(const ViewRef& view) {
    auto window = view ? view->window() : nullptr;
    // False covers three cases: a null view, a view outside a window, and a window that did not
    // make the view first responder.
    return window && window->makeFirstResponder(view);
}

bool isViewFirstResponder(const ViewRef& view) {
    auto window = view ? view->window() : nullptr;
    return window && window->firstResponder() == view;
}

bool isViewFirstResponderOrDescendant(const ViewRef& view) {
    auto window = view ? view->window() : nullptr;
    if (!window) {
        return false;
    }
    // The first responder need not be a view; it can be the window itself, and then the cast gives
    // none and the answer is false. In AppKit an edited text field hands the focus to a field
    // editor inside it, which this test still counts as the field's focus but isViewFirstResponder
    // does not.
    auto first = std::dynamic_pointer_cast<kit::View>(window->firstResponder());
    return first && first->isDescendantOf(view);
}

namespace {

// The siblings after the view in its superview, in order.
std::vector<ViewRef> followingSiblings(const ViewRef& view) {
    auto parent = view ? view->superview() : nullptr;
    if (!parent) {
        return {};
    }
    const auto& siblings = parent->subviews();
    auto it = std::find(siblings.begin(), siblings.end(), view);
    // For siblings a, view, b, c this gives b and c. The last sibling gets an empty list; the
    // search does not wrap round to those before the view.
    return it == siblings.end() ? std::vector<ViewRef>() : std::vector<ViewRef>(it + 1, siblings.end());
}

bool focusWithTextSelected(const kit::Ref<kit::TextField>& field) {
    if (!field) {
        return false;
    }
    field->selectText();
    // The answer tells only whether the focus moved, not whether any text was selected.
    return turnFirstResponder(field);
}

}  // namespace

kit::Ref<kit::TextField> nextTextField(const ViewRef& view) {
    for (const auto& sibling : followingSiblings(view)) {
        auto field = std::dynamic_pointer_cast<kit::TextField>(sibling);
        if (field && !field->isHiddenOrHasHiddenAncestor()) {
            return field;
        }
    }
    return nullptr;
}

kit::Ref<kit::TextField> nextTextFieldRecursively(const ViewRef& view) {
    // Sibling order decides, not depth: for a box holding a shown field x, followed by a shown
    // field y, this answers x where nextTextField answers y.
    for (const auto& sibling : followingSiblings(view)) {
        if (auto field = std::dynamic_pointer_cast<kit::TextField>(sibling)) {
            if (!field->isHiddenOrHasHiddenAncestor()) {
                return field;
            }
        } else if (auto inside = visibleDescendantWithClass<kit::TextField>(sibling)) {
            return inside;
        }
    }
    return nullptr;
}

bool becomeFirstResponderNextTextField(const ViewRef& view) { return focusWithTextSelected(nextTextField(view)); }

bool becomeFirstResponderNextTextFieldRecursively(const ViewRef& view) {
    return focusWithTextSelected(nextTextFieldRecursively(view));
}

bool becomeFirstResponderFirstEmptyTextField(const ViewRef& view) {
    if (!view) {
        return false;
    }
    for (const auto& subview : view->subviews()) {
        auto field = std::dynamic_pointer_cast<kit::TextField>(subview);
        // A field inside a hidden view is hidden too: what is typed there would go unseen.
        if (field && !field->isHiddenOrHasHiddenAncestor() && isNullOrEmpty(text(field))) {
            return turnFirstResponder(field);
        }
    }
    return false;
}

bool becomeFirstResponderFirstEmptyDescendantTextField(const ViewRef& view) {
    // The direct subviews are tried before anything deeper, so an empty field directly in the view
    // wins over one inside an earlier sibling. A field that was found but did not get the focus
    // also gives false here, and the search then goes on into the subviews.
    if (becomeFirstResponderFirstEmptyTextField(view)) {
        return true;
    }
    if (!view) {
        return false;
    }
    // The loop runs over a copy, so a focus attempt that changes the subviews does not disturb it.
    auto subviews = view->subviews();
    for (const auto& subview : subviews) {
        if (becomeFirstResponderFirstEmptyDescendantTextField(subview)) {
            return true;
        }
    }
    return false;
}

kit::Rect frameOnScreen(const ViewRef& view) {
    auto window = view ? view->window() : nullptr;
    if (!window) {
        return {};
    }
    // The conversion takes two steps: from the view's own coordinates to the window's, which the
    // null target stands for, and from there to the screen.
    return window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr));
}

// ---- layout ----

void setNeedsLayout(const ViewRef& view) {
    if (view) {
        view->setNeedsLayout(true);
    }
}

void layoutIfNeeded(const ViewRef& view) {
    if (view) {
        view->layoutSubtreeIfNeeded();
    }
}

void forceLayoutUpdate(const ViewRef& view) {
    // Marking the view first makes the next call do a layout pass even when none was pending.
    setNeedsLayout(view);
    layoutIfNeeded(view);
}

}  // namespace VantoraUtils
