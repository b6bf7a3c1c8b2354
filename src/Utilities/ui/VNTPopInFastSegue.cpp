/*
 * Answers the appearance hook with the fast pop-in of the given view.
 */
#include "Utilities/ui/VNTPopInFastSegue.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

kit::Ref<VNTAnimationGroup> VNTPopInFastSegue::animateAppearance(const kit::Ref<kit::View>& view) {
    return VantoraUtils::popInFast(view);
}
