/*
 * Reads and replaces the text of a text view, plain through its string or attributed through its
 * text storage. A null view reads as empty or none and ignores writes.
 */
#include "Utilities/ui/NSTextView+VantoraUtils.h"

namespace VantoraUtils {

std::string text(const kit::Ref<kit::TextView>& textView) { return textView ? textView->string() : std::string(); }

void setText(const kit::Ref<kit::TextView>& textView, const std::string& text) {
    if (textView) {
        textView->setString(text);
    }
}

kit::Ref<kit::TextStorage> attributedText(const kit::Ref<kit::TextView>& textView) {
    return textView ? textView->textStorage() : nullptr;
}

void setAttributedText(const kit::Ref<kit::TextView>& textView, const kit::AttributedString& text) {
    auto storage = attributedText(textView);
    if (!storage) {
        return;
    }
    // The storage is edited in place, not exchanged, so a reference taken earlier through
    // attributedText shows the new text too.
    storage->replaceCharacters(storage->attributedString().fullRange(), std::string());
    storage->append(text);
}

}  // namespace VantoraUtils
