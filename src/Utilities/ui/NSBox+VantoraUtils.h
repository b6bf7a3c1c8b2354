#pragma once

#include <optional>

#include "appkit/Box.h"

// A box's fill colour under the background-colour name. Main thread only.
namespace VantoraUtils {

std::optional<kit::Color> backgroundColor(const kit::Ref<kit::Box>& box);
void setBackgroundColor(const kit::Ref<kit::Box>& box, std::optional<kit::Color> color);

}  // namespace VantoraUtils
