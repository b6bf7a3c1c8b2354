/*
 * Looks up two interface colours by asset name and passes on what assetColor answers, including no
 * colour.
 */
#include "Common/Utilities/NSColor+VantoraCommon.h"

#include "Utilities/ui/NSColor+VantoraUtils.h"

namespace VantoraCommon {

std::optional<kit::Color> assetControlColor() { return VantoraUtils::assetColor("ControlColor"); }

std::optional<kit::Color> assetButtonTitle() { return VantoraUtils::assetColor("ButtonTitle"); }

}  // namespace VantoraCommon
