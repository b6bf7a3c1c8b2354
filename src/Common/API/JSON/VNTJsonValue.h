#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// Loose readings of server values that may come as numbers, booleans or texts, as the
// platform's number conversions read them.
namespace VNTJsonValue {

// The value under the key; none when the key is missing, its value is null, or the dictionary
// is not an object.
const nlohmann::json* field(const nlohmann::json& dictionary, const char* key);
// The text under the key as the server sent it; a number (an id, say) is taken as its digits;
// empty for anything else.
std::string text(const nlohmann::json& dictionary, const char* key);

// A number's integer part, a boolean as 0 or 1, or the leading decimal integer of a text
// (after white space, with an optional sign); clamped to the 64-bit range; 0 for anything else.
std::int64_t integerValue(const nlohmann::json& value);
// A boolean, a number that is not zero, or a text that after white space, a sign and
// leading zeros starts with "Y", "y", "T", "t" or a digit 1 to 9; false for anything else.
bool boolValue(const nlohmann::json& value);

}  // namespace VNTJsonValue
