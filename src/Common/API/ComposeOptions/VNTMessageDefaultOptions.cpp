/*
 * Answers each question from the client info that VNTApi holds at that moment and stores nothing
 * itself, so two calls can differ if new client info arrives between them.
 */
#include "Common/API/ComposeOptions/VNTMessageDefaultOptions.h"

#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"

namespace {

// An empty object stands in while nothing is loaded, so the readers below need no separate case.
nlohmann::json loadedClientInfo() { return VNTApi::shared()->clientInfo().value_or(nlohmann::json::object()); }

}  // namespace

std::optional<VNTComposeOptionsProtocol::Date> VNTMessageDefaultOptions::expirationDate() const {
    // One copy serves both reads: a default of 30 days with a maximum of 14 gives 14 days from
    // now.
    const auto clientInfo = loadedClientInfo();
    return VNTComposeOptionsController::defaultExpirationDate(VantoraCommon::messageDefaultExpiration(clientInfo),
                                                              VantoraCommon::messageMaxExpiration(clientInfo),
                                                              std::chrono::system_clock::now());
}

bool VNTMessageDefaultOptions::privateMessage() const {
    return VantoraCommon::messageDefaultPrivateMessage(loadedClientInfo());
}

bool VNTMessageDefaultOptions::bccMyself() const { return VantoraCommon::messageDefaultBccMyself(loadedClientInfo()); }

std::uint64_t VNTMessageDefaultOptions::fileDownloadAuthorization() const {
    return static_cast<std::uint64_t>(VantoraCommon::messageDefaultAuthorization(loadedClientInfo()));
}
