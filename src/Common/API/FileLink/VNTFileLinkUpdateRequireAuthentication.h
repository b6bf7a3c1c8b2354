#pragma once

#include <string>

#include "Common/API/FileLink/VNTFileLinkUpdate.h"

// Switches whether downloading a link needs authentication: {"require_authentication":true|false}.
// Refused before sending when the account may not change it (1102).
class VNTFileLinkUpdateRequireAuthentication : public VNTFileLinkUpdate {
public:
    using VNTFileLinkUpdate::VNTFileLinkUpdate;

    static kit::Ref<VNTFileLinkUpdateRequireAuthentication> newWithID(const std::string& fileLinkId, bool value);

    // Empty until the application installs VNTFileLinkUpdateRequireAuthenticationJsonSerializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

protected:
    void checkChangeAllowed(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) const override;
    kit::Ref<VNTApiOperation> newInstance() const override {
        return kit::make<VNTFileLinkUpdateRequireAuthentication>();
    }
};
