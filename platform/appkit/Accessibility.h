#pragma once

#include <string>

#include "appkit/AccessibilityRole.h"
#include "appkit/FocusRingType.h"
#include "foundation/Object.h"

namespace kit {

class View;

// What assistive technologies and the keyboard's focus ring are told about a view beyond what
// its kind says: a name for a view that shows no text of its own (an image-only button), the
// label that names it, the role it plays, whether it is the selected one of its group (a tab),
// and whether it shows a focus ring. Kept beside the views that have any, for as long as they
// live; views without any have the defaults. Main thread only.
class Accessibility {
public:
    static std::string label(const View& view);
    static void setLabel(const Ref<View>& view, std::string label);
    static Ref<View> titleUIElement(const View& view);
    static void setTitleUIElement(const Ref<View>& view, const Ref<View>& label);
    static AccessibilityRole role(const View& view);
    static void setRole(const Ref<View>& view, AccessibilityRole role);
    static bool isSelected(const View& view);
    static void setSelected(const Ref<View>& view, bool selected);
    static FocusRingType focusRingType(const View& view);
    static void setFocusRingType(const Ref<View>& view, FocusRingType type);
};

}  // namespace kit
