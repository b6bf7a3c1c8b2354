#pragma once

#include "appkit/Screen.h"

namespace VantoraUtils {

// The screen's backing scale factor; 1 for none.
inline double scale(const kit::Ref<kit::Screen>& screen) { return screen ? screen->backingScaleFactor() : 1.0; }

}  // namespace VantoraUtils
