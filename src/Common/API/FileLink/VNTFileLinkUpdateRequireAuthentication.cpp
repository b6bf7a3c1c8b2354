/*
 * Builds the request that switches a link's authentication requirement and checks the right to do
 * so.
 */
#include "Common/API/FileLink/VNTFileLinkUpdateRequireAuthentication.h"

#include "Common/API/NSDictionary+VantoraCommon.h"

kit::Ref<VNTFileLinkUpdateRequireAuthentication> VNTFileLinkUpdateRequireAuthentication::newWithID(
    const std::string& fileLinkId, bool value) {
    return kit::make<VNTFileLinkUpdateRequireAuthentication>(linkArguments(fileLinkId, "update_authentication", value));
}

// The table belongs to this class alone, so its serializer's key cannot end up in the body of
// another update.
VNTApiSerializerTable& VNTFileLinkUpdateRequireAuthentication::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileLinkUpdateRequireAuthentication::checkChangeAllowed(const nlohmann::json& clientInfo,
                                                                kit::Ref<kit::Error>* error) const {
    VantoraCommon::checkFileLinkChangeRequireAuthenticationAllowed(clientInfo, error);
}
