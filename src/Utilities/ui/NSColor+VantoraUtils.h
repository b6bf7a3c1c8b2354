#pragma once

#include <optional>
#include <string>

#include "appkit/Color.h"

// The client's named colours and colour conversions.
namespace VantoraUtils {

// The colour of the name from the application's colours ("ControlColor", "ButtonTitle", ...);
// none for an unknown name.
std::optional<kit::Color> assetColor(const std::string& name);
// The colour in RGB with the given alpha.
kit::Color copyRGBWithAlpha(const kit::Color& color, double alpha);

}  // namespace VantoraUtils
