#pragma once

#include <string>

#include "Common/API/FileLink/VNTFileLinkUpdate.h"

// Moves the expiry day of a link: {"expires_at":"yyyy-MM-dd"}, the day fixed when the request is
// made. Refused before sending when the account may not change it (1101).
class VNTFileLinkUpdateExpiresAt : public VNTFileLinkUpdate {
public:
    using VNTFileLinkUpdate::VNTFileLinkUpdate;

    static kit::Ref<VNTFileLinkUpdateExpiresAt> newWithID(const std::string& fileLinkId, Date value);

    // Empty until the application installs VNTFileLinkUpdateExpiresAtJsonSerializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

protected:
    void checkChangeAllowed(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) const override;
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileLinkUpdateExpiresAt>(); }
};
