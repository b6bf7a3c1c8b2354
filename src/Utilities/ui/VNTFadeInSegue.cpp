/*
 * Supplies the slow fade-in as the appearance animation of the embedding segue.
 */
#include "Utilities/ui/VNTFadeInSegue.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

kit::Ref<VNTAnimationGroup> VNTFadeInSegue::animateAppearance(const kit::Ref<kit::View>& view) {
    return VantoraUtils::fadeInSlow(view);
}
