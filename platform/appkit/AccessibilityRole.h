#pragma once

namespace kit {

// The role a view plays for assistive technologies when its kind alone does not say it:
// a button that is a tab of a tab strip, a text that opens a link.
enum class AccessibilityRole { Automatic, Tab, Link };

}  // namespace kit
