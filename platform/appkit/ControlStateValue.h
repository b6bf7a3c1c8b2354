#pragma once

namespace kit {

// The state of a check box, a toggle button or a menu item; the platform's values.
using ControlStateValue = long;
inline constexpr ControlStateValue kControlStateValueMixed = -1;
inline constexpr ControlStateValue kControlStateValueOff = 0;
inline constexpr ControlStateValue kControlStateValueOn = 1;

}  // namespace kit
