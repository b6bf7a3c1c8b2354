/*
 * Makes the login request for one server and keeps the key it answers with. successfulWithResponse
 * fills token_ and token() hands it out, both under mutex_, so one thread may store the answer
 * while another reads.
 */
#include "Common/API/VNTRetrieveApiKey.h"

#include <nlohmann/json.hpp>

#include "Utilities/NSString+VantoraUtils.h"

kit::Ref<VNTRetrieveApiKey> VNTRetrieveApiKey::retrieveApiKey(const std::string& apiUrlString,
                                                              const std::string& userName,
                                                              const std::string& password) {
    // VNTTargetAuthOperation reads "password" back out of this body when it builds its HTTP retry,
    // so the field name must match there.
    nlohmann::json credentials = {{"username", userName}, {"password", password}};
    auto request = kit::make<VNTRetrieveApiKey>(
        URLString(VantoraUtils::stringByAppendingURLPath(apiUrlString, "login"), std::move(credentials)));
    request->setApiUrlString(apiUrlString);
    // The password is the credential here: a key the account may still hold is never sent
    // along, least of all to another server.
    request->setTokenGetter([] { return std::string(); });
    return request;
}

VNTApiSerializerTable& VNTRetrieveApiKey::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTRetrieveApiKey::successfulWithResponse(const std::any& responseObject) {
    const auto* key = std::any_cast<std::string>(&responseObject);
    std::lock_guard lock(mutex_);
    // An answer that is not a string clears the token instead of keeping an earlier one.
    token_ = key ? *key : std::string();
}

std::string VNTRetrieveApiKey::apiUrlString() const {
    std::lock_guard lock(mutex_);
    return apiUrlString_;
}

void VNTRetrieveApiKey::setApiUrlString(std::string apiUrlString) {
    std::lock_guard lock(mutex_);
    apiUrlString_ = std::move(apiUrlString);
}

std::string VNTRetrieveApiKey::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}
