#pragma once

#include <string>

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// Base of the serializers of the link updates: the body is one member, under the class's
// key, holding the request data: a flag (bool) as a JSON boolean, a day (its "yyyy-MM-dd"
// text) as a JSON string; compact, without spaces. Other data is refused before sending.
class VNTFileLinkUpdateJsonSerializer : public VNTApiJsonSerializer {
public:
    explicit VNTFileLinkUpdateJsonSerializer(std::string key) : key_(std::move(key)) {}

    std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>* error) const override;

private:
    std::string key_;
};
