#pragma once

#include <string>

#include "Common/API/VNTApiDeleteOperation.h"

// Deletes one uploaded attachment: DELETE "attachments/<id>" below the account's server path.
// The server's answer is not read.
class VNTAttachmentDelete : public VNTApiDeleteOperation {
public:
    using VNTApiDeleteOperation::VNTApiDeleteOperation;

    // The id goes into the path as one percent-encoded segment.
    static kit::Ref<VNTAttachmentDelete> newWithID(const std::string& attachmentId);

    // Empty until the application installs the JSON serializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTAttachmentDelete>(); }
};
