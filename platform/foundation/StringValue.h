#pragma once

#include <cstdint>
#include <string_view>

namespace kit {

// The platform's readings of a text as a value, used where a server or a file may send a
// number or a truth value as text.

// True when, after white space, an optional sign and leading zeros, the text starts with
// "Y", "y", "T", "t" or a digit from 1 to 9 ("true", "yes", "1", " 007").
bool stringBoolValue(std::string_view text);

// The decimal integer at the start of the text, after white space and an optional sign; 0
// when there is none. Values beyond the 64-bit range are clamped to it.
std::int64_t stringLongLongValue(std::string_view text);

}  // namespace kit
