/*
 * Looks the bundle up by name on each call and stores nothing.
 */
#include "Desktop/Lists/NSBundle+TargetOSX.h"

#include "Utilities/NSBundle+VantoraUtils.h"

namespace TargetOSX {

kit::Ref<kit::Bundle> bundleTargetOSX() { return VantoraUtils::loadedBundleWithName("TargetBundleOSX", "bundle"); }

}  // namespace TargetOSX
