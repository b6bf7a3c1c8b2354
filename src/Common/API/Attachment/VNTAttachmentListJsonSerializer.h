#pragma once

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The answer to the attachment list: a VNTAttachmentList::Attachments with one attachment
// per element of its "attachments" array, in order; empty when the answer has no such array.
class VNTAttachmentListJsonSerializer : public VNTApiJsonSerializer {
public:
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const override;
};
