/*
 * Turns mouse tracking of a view on and off by adding or removing a tracking subview, whose
 * presence is the only record of the state.
 */
#include "Utilities/ui/NSView+VantoraUtilsTracking.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

namespace VantoraUtils {

kit::Ref<VNTTrackingView> trackingView(const kit::Ref<kit::View>& view) {
    if (!view) {
        return nullptr;
    }
    for (const auto& subview : view->subviews()) {
        if (auto tracking = std::dynamic_pointer_cast<VNTTrackingView>(subview)) {
            return tracking;
        }
    }
    return nullptr;
}

bool trackingMouse(const kit::Ref<kit::View>& view) { return trackingView(view) != nullptr; }

void setTrackingMouse(const kit::Ref<kit::View>& view, bool tracking) {
    if (auto existing = trackingView(view)) {
        // The old tracker goes even when tracking is turned on, so a repeated call replaces it
        // instead of adding a second.
        existing->removeFromSuperview();
    }
    if (!tracking || !view) {
        return;
    }
    auto tracker = kit::make<VNTTrackingView>();
    tracker->setTarget(view);
    addSubviewAutoresizing(view, tracker);
}

}  // namespace VantoraUtils
