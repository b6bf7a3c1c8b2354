/*
 * Selects and reveals tokens by turning a token index into a UTF-16 range of the field's shown
 * text and applying it to the window's field editor. Selecting moves the focus to the field before
 * it fetches the editor; scrolling does not ask for the focus. Both need the field to be in a
 * window.
 */
#include "Utilities/ui/NSTokenField+VantoraUtils.h"

#include "appkit/UTF16.h"
#include "appkit/Window.h"

namespace VantoraUtils {

namespace {

// Where the token at the index stands in the field's text, which shows the tokens' display
// texts joined by ", "; none for an index outside the tokens.
std::optional<kit::Range> tokenRange(const kit::Ref<kit::TokenField>& field, long index) {
    const auto& tokens = field->objectValue();
    if (index < 0 || std::size_t(index) >= tokens.size()) {
        return std::nullopt;
    }
    std::uint64_t location = 0;
    for (long i = 0; i < index; ++i) {
        // The 2 is the length of the separator. For tokens "ab", "c" and "def", index 2 starts at
        // (2 + 2) + (1 + 2) = 7 and has length 3.
        location += kit::UTF16::fromUTF8(field->displayStringForToken(tokens[std::size_t(i)])).size() + 2;
    }
    std::uint64_t length = kit::UTF16::fromUTF8(field->displayStringForToken(tokens[std::size_t(index)])).size();
    return kit::Range{location, length};
}

}  // namespace

kit::Ref<kit::TextView> textView(const kit::Ref<kit::TokenField>& field) {
    auto window = field ? field->window() : nullptr;
    // The true lets the window create its field editor if it has none yet.
    return window ? window->fieldEditor(true, field) : nullptr;
}

void selectTokenAtIndex(const kit::Ref<kit::TokenField>& field, long index) {
    auto window = field ? field->window() : nullptr;
    // The range is settled before the focus moves, so an index outside the tokens leaves the focus
    // where it was.
    auto range = window ? tokenRange(field, index) : std::nullopt;
    if (!range) {
        return;
    }
    if (window->firstResponder() != field) {
        window->makeFirstResponder(field);
    }
    if (auto editor = textView(field)) {
        editor->setSelectedRange(*range);
    }
}

void selectLastToken(const kit::Ref<kit::TokenField>& field) {
    if (field && !field->objectValue().empty()) {
        selectTokenAtIndex(field, long(field->objectValue().size()) - 1);
    }
}

void scrollToTokenAtIndex(const kit::Ref<kit::TokenField>& field, long index) {
    auto editor = textView(field);
    auto range = editor ? tokenRange(field, index) : std::nullopt;
    if (range) {
        editor->scrollRangeToVisible(*range);
    }
}

void scrollToLastToken(const kit::Ref<kit::TokenField>& field) {
    if (field && !field->objectValue().empty()) {
        scrollToTokenAtIndex(field, long(field->objectValue().size()) - 1);
    }
}

}  // namespace VantoraUtils
