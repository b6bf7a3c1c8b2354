#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Error.h"

// JSON text of values.
namespace VantoraUtils {

// The JSON text with the writing options (kit::JSONWritingOptions); none with an error when
// the value cannot be written.
std::optional<std::string> stringWithJSONObject(const nlohmann::json& object, unsigned options,
                                                kit::Ref<kit::Error>* error);
// Compact text.
std::optional<std::string> stringWithJSONObject(const nlohmann::json& object, kit::Ref<kit::Error>* error);

}  // namespace VantoraUtils
