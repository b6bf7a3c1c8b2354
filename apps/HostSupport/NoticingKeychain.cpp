/*
 * Forwards to the wrapped store and reports its first "not available" failure.
 */
#include "HostSupport/NoticingKeychain.h"

bool NoticingKeychain::setSecret(const std::string& service, const std::string& account, const std::string& secret,
                                 kit::Ref<kit::Error>* error) {
    kit::Ref<kit::Error> failure;
    const bool stored = store_->setSecret(service, account, secret, &failure);
    // The exchange follows the code test, so other failures do not use up the single notice.
    if (!stored && failure && failure->code() == kit::kSecNotAvailableError && !told_.exchange(true) && tell_) {
        tell_();
    }
    if (error) {
        *error = failure;
    }
    return stored;
}
