#pragma once

#include <string>

#include "foundation/Notification.h"
#include "foundation/Object.h"
#include "foundation/Range.h"

namespace kit {

class TextView;

// Hears the editing of a text view. A text view holds its delegate weakly.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldChangeText(const Ref<TextView>& textView, Range range, const std::string& replacement) {
        return true;
    }
    virtual void textDidChange(const Notification& notification) {}
};

}  // namespace kit
