/*
 * Extends the summary words of the compose options with one for the download authorization level,
 * looked up in the message options controller's table.
 */
#include "Common/API/ComposeOptions/VNTMessageOptionsTokenizer.h"

#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsProtocol.h"

std::vector<std::string> VNTMessageOptionsTokenizer::tokensForOptions(
    const kit::Ref<VNTComposeOptionsProtocol>& options) const {
    auto tokens = VNTComposeOptionsTokenizer::tokensForOptions(options);
    // Options arrive typed as plain compose options; those that carry no level fail this cast and
    // keep the inherited words alone.
    if (auto messageOptions = std::dynamic_pointer_cast<VNTMessageOptionsProtocol>(options)) {
        const auto& words = VNTMessageOptionsController::accessRestrictionsTokens();
        if (auto found = words.find(messageOptions->fileDownloadAuthorization()); found != words.end()) {
            tokens.push_back(found->second);
        }
    }
    return tokens;
}
