#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "services/Keychain.h"

// The desktop's keychain, telling the person once when it cannot keep a secret (no Secret
// Service answers): the sign-in then holds for this run only and is not remembered.
class NoticingKeychain : public kit::Keychain {
public:
    NoticingKeychain(kit::Ref<kit::Keychain> store, std::function<void()> tell)
        : store_(std::move(store)), tell_(std::move(tell)) {}

    std::optional<std::string> secret(const std::string& service, const std::string& account,
                                      kit::Ref<kit::Error>* error = nullptr) override {
        return store_->secret(service, account, error);
    }
    bool setSecret(const std::string& service, const std::string& account, const std::string& secret,
                   kit::Ref<kit::Error>* error = nullptr) override;
    bool removeSecret(const std::string& service, const std::string& account,
                      kit::Ref<kit::Error>* error = nullptr) override {
        return store_->removeSecret(service, account, error);
    }

private:
    kit::Ref<kit::Keychain> store_;
    std::function<void()> tell_;
    std::atomic<bool> told_{false};
};
