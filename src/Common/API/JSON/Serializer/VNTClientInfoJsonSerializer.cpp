/*
 * Takes the "user" object out of the account answer and drops its siblings. Nulls are gone by
 * then, so a null "user" fails like a missing one.
 */
#include "Common/API/JSON/Serializer/VNTClientInfoJsonSerializer.h"

std::any VNTClientInfoJsonSerializer::responseObjectForObject(nlohmann::json object,
                                                              kit::Ref<kit::Error>* error) const {
    if (object.is_object()) {
        if (auto it = object.find("user"); it != object.end() && it->is_object()) {
            return nlohmann::json(std::move(*it));
        }
    }
    if (error) {
        *error = unexpectedAnswerError("The account answer holds no client info.");
    }
    return {};
}
