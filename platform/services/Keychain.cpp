#include "services/Keychain.h"

#include <mutex>

#include "services/SecretServiceKeychain.h"

namespace kit {

namespace {

std::mutex& defaultMutex() {
    static std::mutex mutex;
    return mutex;
}

Ref<Keychain>& installedKeychain() {
    static Ref<Keychain> keychain;
    return keychain;
}

}  // namespace

Ref<Keychain> Keychain::defaultKeychain() {
    std::lock_guard lock(defaultMutex());
    auto& keychain = installedKeychain();
    if (!keychain) {
        keychain = std::make_shared<SecretServiceKeychain>();
    }
    return keychain;
}

void Keychain::setDefaultKeychain(Ref<Keychain> keychain) {
    std::lock_guard lock(defaultMutex());
    installedKeychain() = std::move(keychain);
}

}  // namespace kit
