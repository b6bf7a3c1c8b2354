#pragma once

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The result is the object under "user" (nlohmann::json); an answer without one fails.
class VNTClientInfoJsonSerializer : public VNTApiJsonSerializer {
public:
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const override;
};
