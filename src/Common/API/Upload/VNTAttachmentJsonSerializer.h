#pragma once

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The answer to an upload: a VNTAttachment (kit::Ref<VNTAttachment>) made from its
// "attachment" object; an answer without one gives an attachment without id.
class VNTAttachmentJsonSerializer : public VNTApiJsonSerializer {
public:
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const override;
};
