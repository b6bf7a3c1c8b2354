#include "Common/API/FileRequest/VNTFileRequestDefaultOptions.h"

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"
#include "Utilities/NSDate+VantoraUtils.h"

std::optional<VNTFileRequestDefaultOptions::Date> VNTFileRequestDefaultOptions::expirationDate() const {
    const auto clientInfo = VNTApi::shared()->clientInfo();
    if (!clientInfo) {
        // The account's default is not known yet: the request names it once the client info
        // has been loaded ahead of it.
        return std::nullopt;
    }
    const auto days = VantoraCommon::fileRequestDefaultExpiration(*clientInfo);
    return VantoraUtils::dateByAddingNumberOfDays(std::chrono::system_clock::now(), static_cast<long>(days));
}
