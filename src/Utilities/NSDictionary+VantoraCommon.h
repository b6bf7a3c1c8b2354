#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Error.h"

// Server dictionaries as text.
namespace VantoraCommon {

// The field errors of a server answer: one "key: value" line per entry, in key order, the
// whole trimmed of white space at both ends; empty for an empty or non-object value.
std::string errorDescription(const nlohmann::json& dictionary);
// The compact JSON text of the dictionary (request bodies).
std::optional<std::string> JSONStringWithError(const nlohmann::json& dictionary, kit::Ref<kit::Error>* error);

}  // namespace VantoraCommon
