/*
 * Reads a truth value or an integer from the front of a text in one forward scan that stops at the
 * first character that doesn't fit, so trailing text is ignored and nothing is reported as an
 * error.
 */
#include "foundation/StringValue.h"

#include <limits>

namespace kit {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

bool stringBoolValue(std::string_view text) {
    std::size_t at = skipSpace(text);
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    while (at < text.size() && text[at] == '0') {
        ++at;
    }
    if (at == text.size()) {
        return false;
    }
    // Only this one character decides: "10" and "yellow" are true, "0x1" stops at 'x' and is
    // false.
    const char c = text[at];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::int64_t stringLongLongValue(std::string_view text) {
    std::size_t at = skipSpace(text);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        const int digit = text[at] - '0';
        // Tested before multiplying, so the sum can't overflow. After 922337203685477580 a digit 7
        // still fits; an 8 clamps, which for a negative text is the exact minimum.
        if (value > (kMax - digit) / 10) {
            return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace kit
