#pragma once

#include <any>
#include <string>

#include "foundation/Object.h"

namespace kit {

// Turns the values of a control into the texts it shows and the texts the user types back
// into values. A control holds its formatter in its cell; whoever binds the control asks
// the formatter about each edit and about the text the user leaves the control with.
class Formatter : public Object {
public:
    using Value = std::any;

    // The text shown for a value; empty for a value of another kind.
    virtual std::string stringForObjectValue(const Value& value) const = 0;
    // The value of a finished text; answers NO and, when asked for, the reason to show the
    // user when the text is refused.
    virtual bool getObjectValue(Value* value, const std::string& text, std::string* errorDescription) const = 0;
    // Whether a text that is still being typed may stand. A formatter may propose a text in
    // its place (newEditingString) and a reason; by default every text may stand.
    virtual bool isPartialStringValid(const std::string& partialString, std::string* newEditingString,
                                      std::string* errorDescription) const {
        return true;
    }
};

}  // namespace kit
