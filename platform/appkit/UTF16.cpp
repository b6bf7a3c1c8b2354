/*
 * Converts through ICU, with a lenient and a strict way in from UTF-8.
 */
#include "appkit/UTF16.h"

#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace kit {

std::u16string UTF16::fromUTF8(const std::string& text) {
    auto unicode = icu::UnicodeString::fromUTF8(text);
    return std::u16string(unicode.getBuffer(), std::size_t(unicode.length()));
}

std::optional<std::u16string> UTF16::fromValidUTF8(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // Measures only: with no buffer, non-empty valid text ends in an overflow status, which is the
    // expected result here and not a failure.
    u_strFromUTF8(nullptr, 0, &needed, text.data(), int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    std::u16string result(std::size_t(needed), u'\0');
    status = U_ZERO_ERROR;
    // The buffer has no room for a terminator; ICU reports that as a warning, which U_FAILURE lets
    // pass.
    u_strFromUTF8(result.data(), needed, nullptr, text.data(), int32_t(text.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return result;
}

std::string UTF16::toUTF8(const std::u16string& text) {
    std::string result;
    icu::UnicodeString(text.data(), int32_t(text.size())).toUTF8String(result);
    return result;
}

}  // namespace kit
