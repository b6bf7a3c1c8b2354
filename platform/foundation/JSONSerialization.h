#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Error.h"

namespace kit {

enum JSONWritingOptions : unsigned {
    JSONWritingPrettyPrinted = 1u << 0,
    // A top-level value that is neither an object nor an array is written instead of refused.
    JSONWritingFragmentsAllowed = 1u << 2,
};

// JSON text of values, UTF-8.
class JSONSerialization {
public:
    // Compact text, or indented by two spaces with JSONWritingPrettyPrinted. None, with an
    // error of the Cocoa domain, for a top-level value that is not a container (unless
    // allowed), a number that is not finite, or a string that is not valid UTF-8.
    static std::optional<std::string> dataWithJSONObject(const nlohmann::json& object, unsigned options = 0,
                                                         Ref<Error>* error = nullptr);
};

}  // namespace kit
