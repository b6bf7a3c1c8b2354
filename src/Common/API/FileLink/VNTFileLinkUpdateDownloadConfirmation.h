#pragma once

#include <string>

#include "Common/API/FileLink/VNTFileLinkUpdate.h"

// Switches the download confirmation of a link: {"send_download_confirmation":true|false}. Refused
// before sending when the account may not change it (1103).
class VNTFileLinkUpdateDownloadConfirmation : public VNTFileLinkUpdate {
public:
    using VNTFileLinkUpdate::VNTFileLinkUpdate;

    static kit::Ref<VNTFileLinkUpdateDownloadConfirmation> newWithID(const std::string& fileLinkId, bool value);

    // Empty until the application installs VNTFileLinkUpdateDownloadConfirmationJsonSerializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

protected:
    void checkChangeAllowed(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) const override;
    kit::Ref<VNTApiOperation> newInstance() const override {
        return kit::make<VNTFileLinkUpdateDownloadConfirmation>();
    }
};
