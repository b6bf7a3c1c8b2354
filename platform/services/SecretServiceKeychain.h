#pragma once

#include "services/Keychain.h"

namespace kit {

// The keychain of the desktop session: generic password items of the Secret Service
// (libsecret), in the default collection, with the attributes "service" and "account".
class SecretServiceKeychain : public Keychain {
public:
    std::optional<std::string> secret(const std::string& service, const std::string& account,
                                      Ref<Error>* error = nullptr) override;
    bool setSecret(const std::string& service, const std::string& account, const std::string& secret,
                   Ref<Error>* error = nullptr) override;
    bool removeSecret(const std::string& service, const std::string& account, Ref<Error>* error = nullptr) override;
};

}  // namespace kit
