#pragma once

namespace kit {

// Whether a view shows a focus ring while it has the keyboard focus; the platform's values.
enum class FocusRingType { Default = 0, None = 1, Exterior = 2 };

}  // namespace kit
