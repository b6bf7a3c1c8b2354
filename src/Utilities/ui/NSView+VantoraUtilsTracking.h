#pragma once

#include "Utilities/ui/VNTTrackingView.h"

// Mouse tracking on any view, through a tracking view that fills it. Main thread only.
namespace VantoraUtils {

// The first direct subview that is a tracking view; none.
kit::Ref<VNTTrackingView> trackingView(const kit::Ref<kit::View>& view);
bool trackingMouse(const kit::Ref<kit::View>& view);
// Removes the tracking view and, for YES, adds a new one that fills the view and tells it.
void setTrackingMouse(const kit::Ref<kit::View>& view, bool tracking);

}  // namespace VantoraUtils
