/*
 * Turns a JSON value into text through kit::JSONSerialization. The overload without options passes
 * 0 and goes through the other one, so both report a failure the same way.
 */
#include "Utilities/NSJSONSerialization+VantoraUtils.h"

#include "foundation/JSONSerialization.h"

namespace VantoraUtils {

std::optional<std::string> stringWithJSONObject(const nlohmann::json& object, unsigned options,
                                                kit::Ref<kit::Error>* error) {
    return kit::JSONSerialization::dataWithJSONObject(object, options, error);
}

std::optional<std::string> stringWithJSONObject(const nlohmann::json& object, kit::Ref<kit::Error>* error) {
    return stringWithJSONObject(object, 0u, error);
}

}  // namespace VantoraUtils
