/*
 * Builds the sign-in body and takes the API key out of the answer. Data that is not a JSON object
 * is refused before a body exists, while a missing name or password inside it is sent as an empty
 * text.
 */
#include "Common/API/JSON/Serializer/VNTRetrieveApiKeyJsonSerializer.h"

#include "Utilities/NSDictionary+VantoraCommon.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

// The type is tested first because get<std::string>() throws on a value that is not a text.
std::string textEntry(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<std::string> VNTRetrieveApiKeyJsonSerializer::requestBodyForData(const std::any& data,
                                                                               kit::Ref<kit::Error>* error) const {
    const auto* credentials = std::any_cast<nlohmann::json>(&data);
    if (!credentials || !credentials->is_object()) {
        if (error) {
            *error = VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "",
                                                              "The sign-in has no user name and password to send.");
        }
        return std::nullopt;
    }
    // The value stored as "username" goes out as "email". The braces become objects, not arrays,
    // because each inner pair starts with a text.
    nlohmann::json body = {
        {"user", {{"email", textEntry(*credentials, "username")}, {"password", textEntry(*credentials, "password")}}}};
    return VantoraCommon::JSONStringWithError(body, error);
}

std::any VNTRetrieveApiKeyJsonSerializer::responseObjectForObject(nlohmann::json object,
                                                                  kit::Ref<kit::Error>* error) const {
    if (object.is_object()) {
        if (auto user = object.find("user"); user != object.end() && user->is_object()) {
            // An empty key counts as a missing one. The type test has to come before get_ref,
            // which throws on a mismatch.
            if (auto key = user->find("api_key");
                key != user->end() && key->is_string() && !key->get_ref<const std::string&>().empty()) {
                // A std::string, not a JSON value: the receiver must cast the result to exactly
                // that type.
                return key->get<std::string>();
            }
        }
    }
    if (error) {
        *error = unexpectedAnswerError("The server did not send an API key for this sign-in.");
    }
    return {};
}
