#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/CharacterSet.h"

namespace kit {

// Percent-encoding of UTF-8 text for URLs.
class PercentEncoding {
public:
    // Every byte outside the allowed set becomes "%XX" (upper-case hex digits).
    static std::string encode(std::string_view text, const CharacterSet& allowed);
    // A name or value of a URL query: everything but the unreserved characters and the
    // path-like ones ("/", "?") is encoded, so that "+", "&", "=", "#", "%", ";" and the like
    // inside it cannot split it or read as a space, whichever way a server decodes the query.
    // Every query the client builds from names and values goes through this one function.
    static std::string encodeQueryComponent(std::string_view text);
    // Decodes every "%XX"; none when a '%' is not followed by two hex digits.
    static std::optional<std::string> decode(std::string_view text);
    // Whether every '%' in the text starts a valid "%XX".
    static bool isWellFormed(std::string_view text);
};

}  // namespace kit
