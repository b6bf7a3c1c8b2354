/*
 * Sends the action after each text the user sets, if the field searches immediately and is enabled
 * and editable.
 */
#include "appkit/SearchField.h"

namespace kit {

void SearchField::userSetText(const std::string& text) {
    TextField::userSetText(text);
    if (immediately_ && isEnabled() && isEditable()) {
        sendAction(action(), target());
    }
}

}  // namespace kit
