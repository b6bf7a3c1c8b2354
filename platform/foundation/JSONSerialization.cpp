/*
 * Checks a JSON value before writing it, because dump alone would write a number that is not
 * finite as null instead of refusing it.
 */
#include "foundation/JSONSerialization.h"

#include <cmath>

namespace kit {

namespace {

// The platform's code for a value that cannot be written in the requested format.
constexpr long kPropertyListWriteInvalidError = 3851;

// Searches containers recursively and stops at the first hit; integers cannot be infinite, so they
// are passed over.
bool hasNonFiniteNumber(const nlohmann::json& value) {
    if (value.is_number_float()) {
        return !std::isfinite(value.get<double>());
    }
    if (value.is_structured()) {
        for (const auto& element : value) {
            if (hasNonFiniteNumber(element)) {
                return true;
            }
        }
    }
    return false;
}

// Returns none in every case, so a caller can return the call itself; the error is built only when
// asked for.
std::optional<std::string> invalid(Ref<Error>* error, const std::string& reason) {
    if (error) {
        *error = Error::make(kCocoaErrorDomain, kPropertyListWriteInvalidError,
                             {{kLocalizedDescriptionKey, "The data couldn’t be written because it isn’t in the correct format. " + reason},
                              {kLocalizedFailureReasonErrorKey, reason}});
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> JSONSerialization::dataWithJSONObject(const nlohmann::json& object, unsigned options,
                                                                 Ref<Error>* error) {
    if (!object.is_structured() && !(options & JSONWritingFragmentsAllowed)) {
        return invalid(error, "Invalid top-level type in JSON write.");
    }
    if (hasNonFiniteNumber(object)) {
        return invalid(error, "Invalid number value (infinite or not a number) in JSON write.");
    }
    try {
        // An indent of -1 means compact text. dump throws on a string that is not valid UTF-8,
        // which the handler turns into an error.
        return object.dump((options & JSONWritingPrettyPrinted) ? 2 : -1);
    } catch (const nlohmann::json::exception&) {
        return invalid(error, "Invalid string (not UTF-8) in JSON write.");
    }
}

}  // namespace kit
