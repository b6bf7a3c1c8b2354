#pragma once

#include <string>

#include "foundation/Notification.h"
#include "foundation/Object.h"

namespace kit {

class Control;
class TextView;

// Hears the editing of a text field; each notice carries the field as object and the field
// editor under "NSFieldEditor". A field holds its delegate weakly.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void controlTextDidBeginEditing(const Notification& notification) {}
    virtual void controlTextDidChange(const Notification& notification) {}
    virtual void controlTextDidEndEditing(const Notification& notification) {}
    // A command of the field editor ("insertNewline:", "cancelOperation:", ...); answers
    // whether the delegate handled it.
    virtual bool controlTextViewDoCommandBySelector(const Ref<Control>& control, const Ref<TextView>& textView,
                                                    const std::string& command) {
        return false;
    }
};

}  // namespace kit
