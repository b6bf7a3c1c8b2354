#pragma once

#include <string>

#include "Common/API/VNTApiDeleteOperation.h"

// Deletes one file link on the server: DELETE "link/<id>" below the account's server path.
// The server's answer is not read. When the loaded client info does not allow file links
// the request fails before it is sent (error 1100); with no client info loaded it is sent.
class VNTFileLinkDelete : public VNTApiDeleteOperation {
public:
    using VNTApiDeleteOperation::VNTApiDeleteOperation;

    // The id goes into the path as one percent-encoded segment, so that no id can point the
    // request at another path (a "/" or "..").
    static kit::Ref<VNTFileLinkDelete> newWithID(const std::string& fileLinkId);

    // Empty until the application installs the JSON serializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void validateSelf(kit::Ref<kit::Error>* error) override;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileLinkDelete>(); }
};
