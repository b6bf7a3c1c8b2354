/*
 * Asks the options object for each value in a fixed order and adds a word only where one applies,
 * so a limit of 5 and the private flag give "5 downloads", then "private".
 */
#include "Common/API/ComposeOptions/VNTComposeOptionsTokenizer.h"

#include "Utilities/ui/VNTDatePickerControl.h"

std::vector<std::string> VNTComposeOptionsTokenizer::tokensForOptions(
    const kit::Ref<VNTComposeOptionsProtocol>& options) const {
    std::vector<std::string> tokens;
    // A null reference gives an empty list, not an error.
    if (!options) {
        return tokens;
    }
    // Options that read no date (their panel is gone) have no expiry word.
    if (auto date = options->expirationDate()) {
        tokens.push_back("expires " + VNTDatePickerControl::defaultFormatter()->stringFromDate(*date));
    }
    if (options->expiresAfterEnabled()) {
        tokens.push_back(std::to_string(options->expiresAfterNumberOfDownloads()) + " downloads");
    }
    if (options->privateMessage()) {
        tokens.push_back("private");
    }
    if (options->bccMyself()) {
        tokens.push_back("copy to myself");
    }
    return tokens;
}
