#pragma once

#include <functional>
#include <memory>

#include "appkit/Rect.h"
#include "appkit/TextField.h"
#include "appkit/View.h"
#include "Utilities/ui/VNTAnimationGroup.h"

// View effects and view-tree helpers of the interface: fades, pops and timers on the view's
// layer with fixed durations and keys, searches through the view tree, focus moves, copying
// a view and filling a container. Layer animations act only on layer-backed views: on a view
// without a layer they answer none. Main thread only.
namespace VantoraUtils {

// Durations of the view animations, in seconds.
inline constexpr double VNTAnimationDurationVeryFast = 0.15;
inline constexpr double VNTAnimationDurationFast = 0.25;
inline constexpr double VNTAnimationDuration = 0.5;
inline constexpr double VNTAnimationDurationSlow = 0.75;
inline constexpr double VNTAnimationDurationVerySlow = 1.0;

// The keys the view animations run under on the view's layer.
inline constexpr const char* VNTFadeInAnimationKey = "fadeIn";
inline constexpr const char* VNTFadeOutAnimationKey = "fadeOut";
inline constexpr const char* VNTPopInAnimationKey = "popIn";
inline constexpr const char* VNTPopOutAnimationKey = "popOut";
inline constexpr const char* VNTEmptyAnimationKey = "empty";

using GroupRef = kit::Ref<VNTAnimationGroup>;
using ViewRef = kit::Ref<kit::View>;

// ---- fades: a fade-in drops a running fade-out and shows the view; a fade-out hides the
// view when it ends, unless a fade-in (or a newer fade-out) runs on the layer by then ----
GroupRef fadeInWithDuration(const ViewRef& view, double duration);
GroupRef fadeOutWithDuration(const ViewRef& view, double duration);
GroupRef fade(const ViewRef& view, bool in, double duration);
GroupRef fade(const ViewRef& view, bool in);
GroupRef fadeIn(const ViewRef& view);
GroupRef fadeInFast(const ViewRef& view);
GroupRef fadeInVeryFast(const ViewRef& view);
GroupRef fadeInSlow(const ViewRef& view);
GroupRef fadeInVerySlow(const ViewRef& view);
GroupRef fadeOut(const ViewRef& view);
GroupRef fadeOutFast(const ViewRef& view);
GroupRef fadeOutVeryFast(const ViewRef& view);
GroupRef fadeOutSlow(const ViewRef& view);
GroupRef fadeOutVerySlow(const ViewRef& view);

// ---- pops: a scale from nothing to full size, and back ----
GroupRef popInWithDuration(const ViewRef& view, double duration);
GroupRef popOutWithDuration(const ViewRef& view, double duration);
GroupRef popIn(const ViewRef& view);
GroupRef popInFast(const ViewRef& view);
GroupRef popInVeryFast(const ViewRef& view);
GroupRef popOut(const ViewRef& view);
GroupRef popOutFast(const ViewRef& view);
GroupRef popOutVeryFast(const ViewRef& view);

// ---- timers: a group without animations whose end steps run after the duration ----
GroupRef emptyAnimationWithDuration(const ViewRef& view, double duration);
GroupRef emptyAnimation(const ViewRef& view);
GroupRef emptyAnimationFast(const ViewRef& view);
GroupRef emptyAnimationVeryFast(const ViewRef& view);
GroupRef emptyAnimationSlow(const ViewRef& view);
GroupRef emptyAnimationVerySlow(const ViewRef& view);

// The layer's opacity; 0 for a view without a layer.
double alpha(const ViewRef& view);
void setAlpha(const ViewRef& view, double alpha);
bool isFaded(const ViewRef& view);
// The view or any of its superviews is faded.
bool isFadedOrAncestor(const ViewRef& view);
// Puts the layer's anchor at its centre, so that it scales about the centre of the view.
void makeLayerCentered(const ViewRef& view);

// Runs the changes inside an animation grouping of the duration; the completion runs on the
// main run loop once the duration has passed.
void animateWithDuration(double duration, const std::function<void()>& animations,
                         std::function<void()> completion = nullptr);

// ---- the view tree ----

// A copy of the view and its subviews; none when the view cannot be copied.
ViewRef archivedCopy(const ViewRef& view);

// Walks the subviews depth first, each subview before its own subviews. Setting stop ends
// the whole walk.
void enumerateDescendants(const ViewRef& view, const std::function<void(const ViewRef&, bool& stop)>& block);

// The walk above over the views of a class (subclasses included).
template <class T>
void enumerateDescendantsWithClass(const ViewRef& view, const std::function<void(const kit::Ref<T>&, bool& stop)>& block) {
    enumerateDescendants(view, [&](const ViewRef& descendant, bool& stop) {
        if (auto match = std::dynamic_pointer_cast<T>(descendant)) {
            block(match, stop);
        }
    });
}

// The walk above over the views that adopt an interface.
template <class Protocol>
void enumerateDescendantsWithProtocol(const ViewRef& view,
                                      const std::function<void(const kit::Ref<Protocol>&, bool& stop)>& block) {
    enumerateDescendantsWithClass<Protocol>(view, block);
}

// Depth first: the first descendant with the tag; none.
ViewRef descendantWithTag(const ViewRef& view, long tag);

// Depth first: the first descendant the predicate accepts. With skipHidden a hidden one (or
// one with a hidden ancestor) is passed over, its subviews are still searched.
ViewRef findDescendant(const ViewRef& view, bool skipHidden, const std::function<bool(const ViewRef&)>& accepts);

template <class T>
kit::Ref<T> descendantWithClass(const ViewRef& view, bool skipHidden = false) {
    return std::dynamic_pointer_cast<T>(
        findDescendant(view, skipHidden, [](const ViewRef& v) { return std::dynamic_pointer_cast<T>(v) != nullptr; }));
}

template <class T>
kit::Ref<T> visibleDescendantWithClass(const ViewRef& view) {
    return descendantWithClass<T>(view, true);
}

// The nearest superview of a class; none.
template <class T>
kit::Ref<T> ancestorViewWithClass(const ViewRef& view) {
    for (auto ancestor = view ? view->superview() : nullptr; ancestor; ancestor = ancestor->superview()) {
        if (auto match = std::dynamic_pointer_cast<T>(ancestor)) {
            return match;
        }
    }
    return nullptr;
}

template <class T>
kit::Ref<T> ancestorViewOrSelfWithClass(const ViewRef& view) {
    if (auto self = std::dynamic_pointer_cast<T>(view)) {
        return self;
    }
    return ancestorViewWithClass<T>(view);
}

// The ancestor is one of the view's superviews at any depth; the view itself does not count.
bool hasAncestor(const ViewRef& view, const ViewRef& ancestor);

// Gives the subview the container's bounds and lets it resize with the container, then adds
// it.
void addSubviewAutoresizing(const ViewRef& container, const ViewRef& subview);

// ---- focus ----
bool turnFirstResponder(const ViewRef& view);
bool isViewFirstResponder(const ViewRef& view);
bool isViewFirstResponderOrDescendant(const ViewRef& view);

// Among the siblings after the view, the first text field that is shown (not hidden itself
// nor by an ancestor); none.
kit::Ref<kit::TextField> nextTextField(const ViewRef& view);
// The same, but a following sibling that is not a text field is searched for a shown text
// field inside it; a hidden text field is passed over without a search.
kit::Ref<kit::TextField> nextTextFieldRecursively(const ViewRef& view);
// Selects all the text of that field and makes it first responder; NO when there is none.
bool becomeFirstResponderNextTextField(const ViewRef& view);
bool becomeFirstResponderNextTextFieldRecursively(const ViewRef& view);
// Makes the first shown direct subview that is a text field with an empty text first
// responder; answers the result for that field, NO when there is none.
bool becomeFirstResponderFirstEmptyTextField(const ViewRef& view);
// The above on the view, else on each subview in order until one answers YES.
bool becomeFirstResponderFirstEmptyDescendantTextField(const ViewRef& view);

// The view's bounds on the screen; a zero rectangle without a window.
kit::Rect frameOnScreen(const ViewRef& view);

// ---- layout ----
void setNeedsLayout(const ViewRef& view);
void layoutIfNeeded(const ViewRef& view);
void forceLayoutUpdate(const ViewRef& view);

}  // namespace VantoraUtils
