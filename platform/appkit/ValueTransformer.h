#pragma once

#include <any>

#include "foundation/Object.h"

namespace kit {

// Turns a bound model value into the value a control shows, and back, for bindings. The
// values are of any type; the plain transformer passes them through unchanged. A
// transformer that does not allow the reverse direction answers an empty value there.
class ValueTransformer : public Object {
public:
    using Value = std::any;

    virtual Value transformedValue(const Value& value) const { return value; }
    virtual bool allowsReverseTransformation() const { return false; }
    Value reverseTransformedValue(const Value& value) const {
        return allowsReverseTransformation() ? reverse(value) : Value();
    }

protected:
    // The reverse transformation, asked only when it is allowed.
    virtual Value reverse(const Value& value) const { return value; }
};

}  // namespace kit
