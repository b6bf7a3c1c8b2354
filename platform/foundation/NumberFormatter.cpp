/*
 * Parses text as a decimal integer and, as a separate step, moves a number into optional bounds;
 * parsing ignores the bounds.
 */
#include "foundation/NumberFormatter.h"

#include <charconv>

namespace kit {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<std::int64_t> NumberFormatter::numberFromString(std::string_view text) const {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        // "+5" becomes "5", but "+-5" keeps its plus and fails below rather than passing as -5.
        text.remove_prefix(1);
    }
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // "12a" parses as 12 but stops at the a, so the end check rejects it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

std::int64_t NumberFormatter::clamped(std::int64_t number) const {
    if (minimum_ && number < *minimum_) {
        number = *minimum_;
    }
    // With minimum 10 and maximum 5, 7 first rises to 10, then drops to 5.
    if (maximum_ && number > *maximum_) {
        number = *maximum_;
    }
    return number;
}

}  // namespace kit
