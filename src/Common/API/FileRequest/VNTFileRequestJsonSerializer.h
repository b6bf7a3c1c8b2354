#pragma once

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The file request's body {"request": {settings..., "send_email": "true"}} and, from the
// answer, its "request" object. Stateless.
class VNTFileRequestJsonSerializer : public VNTApiJsonSerializer {
public:
    std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>* error) const override;
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const override;
};
