/*
 * Both expiries are read from the client info passed to each call, so the panel follows the
 * account without any stored value here.
 */
#include "Common/API/FileRequest/VNTFileRequestOptionsController.h"

#include "Common/API/NSDictionary+VantoraCommon.h"

std::int64_t VNTFileRequestOptionsController::defaultExpiration(const nlohmann::json& clientInfo) const {
    return VantoraCommon::fileRequestDefaultExpiration(clientInfo);
}

std::int64_t VNTFileRequestOptionsController::maximumExpiration(const nlohmann::json& clientInfo) const {
    return VantoraCommon::fileRequestMaxExpiration(clientInfo);
}
