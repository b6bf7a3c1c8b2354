#pragma once

#include <optional>
#include <string>

namespace kit {

// Conversions between the UTF-8 texts of the system and the UTF-16 units that text
// positions count.
class UTF16 {
public:
    // Invalid UTF-8 sequences become U+FFFD.
    static std::u16string fromUTF8(const std::string& text);
    // None when the bytes are not UTF-8.
    static std::optional<std::u16string> fromValidUTF8(const std::string& text);
    static std::string toUTF8(const std::u16string& text);
};

}  // namespace kit
