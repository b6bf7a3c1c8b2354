#pragma once

#include <optional>

#include "appkit/Color.h"

// The client's named interface colours, from the application's colours.
namespace VantoraCommon {

// "ControlColor".
std::optional<kit::Color> assetControlColor();
// "ButtonTitle".
std::optional<kit::Color> assetButtonTitle();

}  // namespace VantoraCommon
