/*
 * Turns JSON objects into readable error lines or into JSON text, leaving value formatting,
 * trimming and serialising to helpers.
 */
#include "Utilities/NSDictionary+VantoraCommon.h"

#include "foundation/JSONDescription.h"
#include "Utilities/NSJSONSerialization+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"

namespace VantoraCommon {

std::string errorDescription(const nlohmann::json& dictionary) {
    if (!dictionary.is_object()) {
        return {};
    }
    std::string text;
    // Bounded as each value's description is, however many fields the answer has.
    for (const auto& [key, value] : dictionary.items()) {
        // Tested before each append, so the text may pass the limit by one last entry, which is
        // added whole.
        if (text.size() > kit::kMaximumJSONDescriptionLength) {
            break;
        }
        text += key + ": " + kit::descriptionOfJSON(value) + "\n";
    }
    // Trimming also drops the line break after the last entry.
    return VantoraUtils::cleanedStringWithString(text);
}

std::optional<std::string> JSONStringWithError(const nlohmann::json& dictionary, kit::Ref<kit::Error>* error) {
    return VantoraUtils::stringWithJSONObject(dictionary, error);
}

}  // namespace VantoraCommon
