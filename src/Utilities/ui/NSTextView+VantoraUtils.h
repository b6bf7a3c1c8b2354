#pragma once

#include <string>

#include "appkit/AttributedString.h"
#include "appkit/TextView.h"

// The text of a text view under the same keys as the controls' text. Main thread only.
namespace VantoraUtils {

std::string text(const kit::Ref<kit::TextView>& textView);
void setText(const kit::Ref<kit::TextView>& textView, const std::string& text);
// The text storage.
kit::Ref<kit::TextStorage> attributedText(const kit::Ref<kit::TextView>& textView);
// Empties the text storage, then appends the text: exactly the new text remains.
void setAttributedText(const kit::Ref<kit::TextView>& textView, const kit::AttributedString& text);

}  // namespace VantoraUtils
