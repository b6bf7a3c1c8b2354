/*
 * Answers only the object under "settings"; when that is missing or of another type, the request
 * fails instead of succeeding with an empty result.
 */
#include "Common/API/JSON/Serializer/VNTFeaturesJsonSerializer.h"

std::any VNTFeaturesJsonSerializer::responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const {
    if (object.is_object()) {
        if (auto it = object.find("settings"); it != object.end() && it->is_object()) {
            return nlohmann::json(std::move(*it));
        }
    }
    if (error) {
        *error = unexpectedAnswerError("The server answer holds no server features.");
    }
    return {};
}
