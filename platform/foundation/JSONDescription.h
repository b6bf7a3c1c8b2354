#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace kit {

// The platform's description text of a value: a string is itself, a number its digits (true
// and false are 1 and 0), null is "<null>"; arrays and objects are written in the old
// property-list style, "(\n    a,\n    b\n)" and "{\n    key = value;\n}", with strings inside
// them quoted unless they are plain words. The description of an array or object stops
// after kMaximumJSONDescriptionLength bytes with an ellipsis: the indentation makes a deeply
// nested value's text grow far faster than the value.
inline constexpr std::size_t kMaximumJSONDescriptionLength = 64 * 1024;
std::string descriptionOfJSON(const nlohmann::json& value);

}  // namespace kit
