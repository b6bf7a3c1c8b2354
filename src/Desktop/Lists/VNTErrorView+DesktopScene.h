#pragma once

#include "Utilities/ui/VNTErrorView.h"

// The error view of the desktop's list scenes.
namespace DesktopScene {

// An error view over a list, hidden until an error is shown: what failed, why, and a retry
// button.
kit::Ref<VNTErrorView> makeListErrorView();

}  // namespace DesktopScene
