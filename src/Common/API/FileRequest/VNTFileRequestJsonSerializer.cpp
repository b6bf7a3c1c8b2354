/*
 * Wraps a file request's settings under "request" on the way out and takes the object under the
 * same key from the answer on the way back. The two methods share no state; the inherited response
 * handling calls the second one only after the answer was parsed and its nulls were removed.
 */
#include "Common/API/FileRequest/VNTFileRequestJsonSerializer.h"

#include "Common/API/FileRequest/NSDictionary+VNTFileRequest.h"
#include "Utilities/NSDictionary+VantoraCommon.h"
#include "Utilities/NSError+VantoraUtils.h"

std::optional<std::string> VNTFileRequestJsonSerializer::requestBodyForData(const std::any& data,
                                                                            kit::Ref<kit::Error>* error) const {
    const auto* settings = std::any_cast<VNTFileRequestSettings>(&data);
    if (!settings || !settings->is_object()) {
        if (error) {
            *error = VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "",
                                                              "The file request has no settings to send.");
        }
        return std::nullopt;
    }
    // A copy, because the data is const and the added entry must not show up in the caller's
    // settings.
    auto request = *settings;
    request["send_email"] = "true";  // a text, as the server expects it
    return VantoraCommon::JSONStringWithError({{"request", std::move(request)}}, error);
}

// An answer without "request" gives an empty result and sets no error, so it counts as a success
// with nothing in it.
std::any VNTFileRequestJsonSerializer::responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>*) const {
    if (!object.is_object()) {
        return {};
    }
    const auto found = object.find("request");
    if (found == object.end()) {
        return {};
    }
    return nlohmann::json(std::move(*found));
}
