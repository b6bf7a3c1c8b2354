#pragma once

#include "appkit/TextView.h"
#include "appkit/TokenField.h"

// Selecting and revealing tokens of a token field in its field editor, where the tokens
// stand as their display texts joined by ", ". An index outside the tokens does nothing.
// Main thread only.
namespace VantoraUtils {

// The field editor the field's window lends the field; none without a window.
kit::Ref<kit::TextView> textView(const kit::Ref<kit::TokenField>& field);
// Puts the field into editing and selects the one token at the index.
void selectTokenAtIndex(const kit::Ref<kit::TokenField>& field, long index);
void selectLastToken(const kit::Ref<kit::TokenField>& field);
void scrollToTokenAtIndex(const kit::Ref<kit::TokenField>& field, long index);
void scrollToLastToken(const kit::Ref<kit::TokenField>& field);

}  // namespace VantoraUtils
