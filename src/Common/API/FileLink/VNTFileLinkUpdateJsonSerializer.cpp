/*
 * Writes the one-member body shared by the link updates, choosing the JSON type from the type held
 * in the request data.
 */
#include "Common/API/FileLink/VNTFileLinkUpdateJsonSerializer.h"

#include "Utilities/NSDictionary+VantoraCommon.h"
#include "Utilities/NSError+VantoraUtils.h"

std::optional<std::string> VNTFileLinkUpdateJsonSerializer::requestBodyForData(const std::any& data,
                                                                               kit::Ref<kit::Error>* error) const {
    nlohmann::json value;
    // The pointer form of any_cast gives null on a mismatch instead of throwing, so each type can
    // be tried in turn. True under "require_authentication" becomes
    // {"require_authentication":true}.
    if (const auto* flag = std::any_cast<bool>(&data)) {
        value = *flag;
    } else if (const auto* day = std::any_cast<std::string>(&data)) {
        value = *day;
    } else {
        if (error) {
            *error = VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "The link could not be changed",
                                                              "The change has no value to send.");
        }
        return std::nullopt;
    }
    return VantoraCommon::JSONStringWithError({{key_, std::move(value)}}, error);
}
