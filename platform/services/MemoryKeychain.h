#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "services/Keychain.h"

namespace kit {

// A keychain held in memory, for tests. It can be told to fail, like a locked or absent store.
class MemoryKeychain : public Keychain {
public:
    std::optional<std::string> secret(const std::string& service, const std::string& account,
                                      Ref<Error>* error = nullptr) override;
    bool setSecret(const std::string& service, const std::string& account, const std::string& secret,
                   Ref<Error>* error = nullptr) override;
    bool removeSecret(const std::string& service, const std::string& account, Ref<Error>* error = nullptr) override;

    // While set, every call fails with an error and changes nothing.
    void setFailing(bool failing);
    // How many times a secret was stored, so callers can tell that nothing was written.
    int writeCount() const;
    bool contains(const std::string& service, const std::string& account) const;

private:
    bool failIfAsked(Ref<Error>* error) const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> items_;
    bool failing_ = false;
    int writeCount_ = 0;
};

}  // namespace kit
