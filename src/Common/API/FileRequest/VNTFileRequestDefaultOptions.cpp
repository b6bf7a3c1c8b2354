#include "Common/API/FileRequest/VNTFileRequestDefaultOptions.h"

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"
#include "Utilities/NSDate+VantoraUtils.h"

std::optional<VNTFileRequestDefaultOptions::Date> VNTFileRequestDefaultOptions::expirationDate() const {
    const auto clientInfo = VNTApi::shared()->clientInfo();
    const auto days = clientInfo ? VantoraCommon::fileRequestDefaultExpiration(*clientInfo) : 0;
    return VantoraUtils::dateByAddingNumberOfDays(std::chrono::system_clock::now(), static_cast<long>(days));
}
