/*
 * Switches a constraint on or off and lays out the views it joins inside an animation grouping.
 * The four public functions differ only in the two flags they hand to switchConstraint, which does
 * the work through animateWithDuration and layoutIfNeeded.
 */
#include "Utilities/ui/NSLayoutConstraint+VantoraUtils.h"

#include "appkit/View.h"
#include "Utilities/ui/NSView+VantoraUtils.h"

namespace VantoraUtils {
namespace {

void switchConstraint(const kit::Ref<kit::LayoutConstraint>& constraint, bool active, double duration,
                      bool firstItemToo) {
    if (!constraint) {
        return;
    }
    // The constraint changes first, so that the layout pass inside the grouping has new positions
    // to move the views to.
    constraint->setActive(active);
    animateWithDuration(duration, [constraint, firstItemToo] {
        if (firstItemToo) {
            layoutIfNeeded(constraint->firstItem());
        }
        // layoutIfNeeded ignores a null view, so a constraint without a second item needs no check
        // here.
        layoutIfNeeded(constraint->secondItem());
    });
}

}  // namespace

void activateConstraintAnimatingBothViews(const kit::Ref<kit::LayoutConstraint>& constraint, double duration) {
    switchConstraint(constraint, true, duration, true);
}

void deactivateConstraintAnimatingBothViews(const kit::Ref<kit::LayoutConstraint>& constraint, double duration) {
    switchConstraint(constraint, false, duration, true);
}

void activateConstraintAnimatingSecondView(const kit::Ref<kit::LayoutConstraint>& constraint, double duration) {
    switchConstraint(constraint, true, duration, false);
}

void deactivateConstraintAnimatingSecondView(const kit::Ref<kit::LayoutConstraint>& constraint, double duration) {
    switchConstraint(constraint, false, duration, false);
}

}  // namespace VantoraUtils
