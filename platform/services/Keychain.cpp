#include "services/Keychain.h"

#include <mutex>

#include "services/SecretServiceKeychain.h"

namespace kit {

namespace {

// Never destroyed: a worker may still read a secret while the process exits.
std::mutex& defaultMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

Ref<Keychain>& installedKeychain() {
    static auto* keychain = new Ref<Keychain>();
    return *keychain;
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
