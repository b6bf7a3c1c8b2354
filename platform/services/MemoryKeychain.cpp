/*
 * Keeps secrets in a map from the pair of service and account to the secret. One mutex guards the
 * map, the failing switch and the write count. The three keychain operations ask failIfAsked first
 * and leave before touching the map when it says so.
 */
#include "services/MemoryKeychain.h"

namespace kit {

// Called with mutex_ already held; it must not lock again, since the mutex is not recursive.
bool MemoryKeychain::failIfAsked(Ref<Error>* error) const {
    if (failing_ && error) {
        *error = Error::make(kOSStatusErrorDomain, kSecNotAvailableError,
                             {{kLocalizedDescriptionKey, std::string("The keychain is not available.")}});
    }
    return failing_;
}

std::optional<std::string> MemoryKeychain::secret(const std::string& service, const std::string& account,
                                                  Ref<Error>* error) {
    std::lock_guard lock(mutex_);
    if (failIfAsked(error)) {
        return std::nullopt;
    }
    auto it = items_.find({service, account});
    // A missing item gives none and leaves the error untouched, unlike a failing store.
    if (it == items_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool MemoryKeychain::setSecret(const std::string& service, const std::string& account, const std::string& secret,
                               Ref<Error>* error) {
    std::lock_guard lock(mutex_);
    if (failIfAsked(error)) {
        return false;
    }
    items_[{service, account}] = secret;
    // Replacing a secret counts as well, even with an equal value; failed calls and removals do
    // not.
    ++writeCount_;
    return true;
}

bool MemoryKeychain::removeSecret(const std::string& service, const std::string& account, Ref<Error>* error) {
    std::lock_guard lock(mutex_);
    if (failIfAsked(error)) {
        return false;
    }
    items_.erase({service, account});
    return true;
}

void MemoryKeychain::setFailing(bool failing) {
    std::lock_guard lock(mutex_);
    failing_ = failing;
}

int MemoryKeychain::writeCount() const {
    std::lock_guard lock(mutex_);
    return writeCount_;
}

bool MemoryKeychain::contains(const std::string& service, const std::string& account) const {
    std::lock_guard lock(mutex_);
    // Looks at the map even while the keychain is set to fail.
    return items_.count({service, account}) > 0;
}

}  // namespace kit
