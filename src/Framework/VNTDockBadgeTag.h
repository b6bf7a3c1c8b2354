#pragma once

// The tag of the tasks that the Dock badge counts: uploads into server lists and sends.
inline constexpr const char* kVNTDockBadgeTag = "DockBudge";
