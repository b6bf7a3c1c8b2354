#pragma once

namespace kit {

// Posted by a window each time it is ordered front, also when it already showed: a presenter
// brings the window before the other windows on the screen, where another program's may
// cover it.
inline constexpr const char* kWindowDidOrderFrontNotification = "WindowDidOrderFrontNotification";

}  // namespace kit
