/*
 * Reads and writes a control's string value; a missing control reads as empty and ignores new
 * text.
 */
#include "Utilities/ui/NSControl+VantoraUtils.h"

namespace VantoraUtils {

std::string text(const kit::Ref<kit::Control>& control) { return control ? control->stringValue() : std::string(); }

void setText(const kit::Ref<kit::Control>& control, const std::optional<std::string>& text) {
    if (control) {
        control->setStringValue(text.value_or(std::string()));
    }
}

}  // namespace VantoraUtils
