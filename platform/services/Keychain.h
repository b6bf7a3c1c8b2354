#pragma once

#include <optional>
#include <string>

#include "foundation/Error.h"

namespace kit {

// Error domain of the credential store; codes follow the platform's security status codes.
inline constexpr const char* kOSStatusErrorDomain = "NSOSStatusErrorDomain";
inline constexpr long kSecNotAvailableError = -25291;  // the store did not answer or refused

// A secure store of secrets, each found by a service and an account name. The secret is
// handed back to the caller only; implementations never write it to a plain file or a log.
class Keychain {
public:
    virtual ~Keychain() = default;

    // The item's secret; none when there is no such item (no error) or the store fails.
    virtual std::optional<std::string> secret(const std::string& service, const std::string& account,
                                              Ref<Error>* error = nullptr) = 0;
    // Creates the item or replaces its secret.
    virtual bool setSecret(const std::string& service, const std::string& account, const std::string& secret,
                           Ref<Error>* error = nullptr) = 0;
    // Deletes the item; an item that does not exist is already deleted.
    virtual bool removeSecret(const std::string& service, const std::string& account,
                              Ref<Error>* error = nullptr) = 0;

    // The store of the process: the system's Secret Service unless another was installed.
    static Ref<Keychain> defaultKeychain();
    // Installs the store that defaultKeychain answers (tests install an in-memory one);
    // none brings back the system's store.
    static void setDefaultKeychain(Ref<Keychain> keychain);
};

}  // namespace kit
