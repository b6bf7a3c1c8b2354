#pragma once

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The sign-in: the body {"user":{"email","password"}} from the data {"username","password"};
// the result is the API key (std::string) inside "user". A successful answer without a key
// is a failure: there is nothing to sign in with.
class VNTRetrieveApiKeyJsonSerializer : public VNTApiJsonSerializer {
public:
    std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>* error) const override;
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const override;
};
