/*
 * Builds the request that switches a link's download confirmation and checks the right to do so.
 */
#include "Common/API/FileLink/VNTFileLinkUpdateDownloadConfirmation.h"

#include "Common/API/NSDictionary+VantoraCommon.h"

kit::Ref<VNTFileLinkUpdateDownloadConfirmation> VNTFileLinkUpdateDownloadConfirmation::newWithID(
    const std::string& fileLinkId, bool value) {
    // The value travels as a bool inside std::any, and the body serializer matches exactly that
    // type, so an int would be refused.
    return kit::make<VNTFileLinkUpdateDownloadConfirmation>(
        linkArguments(fileLinkId, "update_download_confirmation", value));
}

VNTApiSerializerTable& VNTFileLinkUpdateDownloadConfirmation::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileLinkUpdateDownloadConfirmation::checkChangeAllowed(const nlohmann::json& clientInfo,
                                                               kit::Ref<kit::Error>* error) const {
    VantoraCommon::checkFileLinkChangeDownloadConfirmationAllowed(clientInfo, error);
}
