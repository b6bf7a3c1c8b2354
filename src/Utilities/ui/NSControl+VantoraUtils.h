#pragma once

#include <optional>
#include <string>

#include "appkit/Control.h"

// One text key for every control, so that interface files and bindings can use the same
// name on different controls. Main thread only.
namespace VantoraUtils {

std::string text(const kit::Ref<kit::Control>& control);
// None stores the empty text.
void setText(const kit::Ref<kit::Control>& control, const std::optional<std::string>& text);

}  // namespace VantoraUtils
