#pragma once

// The pace of the interface's animated scrolls.
namespace VantoraUtils {

// Seconds an animated scroll takes.
inline constexpr double scrollViewAnimationDuration() { return 0.3; }

}  // namespace VantoraUtils
