/*
 * Builds the request that moves a link's expiry day and checks the right to do so.
 */
#include "Common/API/FileLink/VNTFileLinkUpdateExpiresAt.h"

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/NSDate+VNTFileLinksView.h"

kit::Ref<VNTFileLinkUpdateExpiresAt> VNTFileLinkUpdateExpiresAt::newWithID(const std::string& fileLinkId, Date value) {
    // The date becomes text here because the body serializer takes a string and would refuse a
    // time point.
    return kit::make<VNTFileLinkUpdateExpiresAt>(
        linkArguments(fileLinkId, "update_expires_at", VNTFileLinksView::stringWithApiDate(value)));
}

VNTApiSerializerTable& VNTFileLinkUpdateExpiresAt::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileLinkUpdateExpiresAt::checkChangeAllowed(const nlohmann::json& clientInfo,
                                                    kit::Ref<kit::Error>* error) const {
    VantoraCommon::checkFileLinkChangeExpirationAllowed(clientInfo, error);
}
