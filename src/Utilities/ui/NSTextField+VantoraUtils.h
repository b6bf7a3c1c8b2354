#pragma once

#include <string>

#include "appkit/TextField.h"

// Labels: fields of a given class that show a text and take no input. Main thread only.
namespace VantoraUtils {

// A new field of the class T with the text, no bezel, no background, neither editable nor
// selectable.
template <class T = kit::TextField>
kit::Ref<T> labelWithTitle(const std::string& title) {
    return kit::TextField::labelWithString<T>(title);
}

}  // namespace VantoraUtils
