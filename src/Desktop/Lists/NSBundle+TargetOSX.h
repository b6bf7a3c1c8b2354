#pragma once

#include "foundation/Bundle.h"

// The desktop interface's resource bundle.
namespace TargetOSX {

// The loaded bundle "TargetBundleOSX.bundle"; none while it is not loaded.
kit::Ref<kit::Bundle> bundleTargetOSX();

}  // namespace TargetOSX
