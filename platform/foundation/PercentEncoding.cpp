/*
 * Converts between raw bytes and their "%XX" form, one byte at a time, so a multi-byte UTF-8
 * character becomes several escapes. Decoding gives a result only if every escape is valid, and
 * isWellFormed relies on that.
 */
#include "foundation/PercentEncoding.h"

namespace kit {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
}  // namespace

std::string PercentEncoding::encode(std::string_view text, const CharacterSet& allowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    // The bytes must be unsigned, or those above 0x7F could give a negative index into kHex. Byte
    // 0xE9 splits into 14 and 9 and becomes "%E9".
    for (unsigned char c : text) {
        if (allowed.contains(c)) {
            result.push_back(static_cast<char>(c));
        } else {
            result.push_back('%');
            result.push_back(kHex[c >> 4]);
            result.push_back(kHex[c & 0x0F]);
        }
    }
    return result;
}

std::string PercentEncoding::encodeQueryComponent(std::string_view text) {
    static const CharacterSet allowed = CharacterSet::URLQueryAllowed().removing(":#[]@!$&'()*+,;=");
    return encode(text, allowed);
}

std::optional<std::string> PercentEncoding::decode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2 and fails as 0 + 2 >= 2, while
        // "%41" passes and gives "A".
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        result.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return result;
}

bool PercentEncoding::isWellFormed(std::string_view text) {
    return decode(text).has_value();
}

}  // namespace kit
