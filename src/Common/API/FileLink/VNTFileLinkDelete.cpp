/*
 * Builds the request that deletes one link, named by the id in its URL path, and checks beforehand
 * that the account may use file links.
 */
#include "Common/API/FileLink/VNTFileLinkDelete.h"

#include "Common/API/FileLink/VNTFileLinkPath.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"

kit::Ref<VNTFileLinkDelete> VNTFileLinkDelete::newWithID(const std::string& fileLinkId) {
    return kit::make<VNTFileLinkDelete>(URLPath(VNTFileLinkPath::pathWithID(fileLinkId)));
}

VNTApiSerializerTable& VNTFileLinkDelete::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileLinkDelete::validateSelf(kit::Ref<kit::Error>* error) {
    VNTApiDeleteOperation::validateSelf(error);
    // With no client info loaded, the inherited check alone decides.
    if (const auto clientInfo = VNTApi::shared()->clientInfo()) {
        VantoraCommon::checkClientInfoCanUseFileLinks(*clientInfo, error);
    }
}
