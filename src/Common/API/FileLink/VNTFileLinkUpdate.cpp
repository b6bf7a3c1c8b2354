/*
 * Gives the setting updates their common path and their permission checks, leaving the check of
 * the particular setting to the subclass hook.
 */
#include "Common/API/FileLink/VNTFileLinkUpdate.h"

#include "Common/API/FileLink/VNTFileLinkPath.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"

VNTApiOperation::Arguments VNTFileLinkUpdate::linkArguments(const std::string& fileLinkId, const std::string& action,
                                                            std::any data) {
    return URLPath(VNTFileLinkPath::pathWithID(fileLinkId, action), std::move(data));
}

void VNTFileLinkUpdate::validateSelf(kit::Ref<kit::Error>* error) {
    VNTApiPutOperation::validateSelf(error);
    if (const auto clientInfo = VNTApi::shared()->clientInfo()) {
        // The general right comes before the setting's own, since both checks report through the
        // same error.
        VantoraCommon::checkClientInfoCanUseFileLinks(*clientInfo, error);
        checkChangeAllowed(*clientInfo, error);
    }
}
