#pragma once

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Object.h"

namespace kit {

// The process's settings by key. Only the registration domain is kept here: values a
// program registers at launch as its defaults, which are never written anywhere and last
// for the process. Safe from any thread.
class UserDefaults : public Object {
public:
    static Ref<UserDefaults> standardUserDefaults();

    // Adds the object's keys and values to the registration domain, replacing a value
    // registered under the same key before.
    void registerDefaults(const nlohmann::json& defaults);
    // The value under the key; null when none is registered.
    nlohmann::json objectForKey(const std::string& key) const;
    // The truth value under the key: a boolean, or a number other than 0; false otherwise.
    bool boolForKey(const std::string& key) const;

private:
    mutable std::mutex mutex_;
    nlohmann::json registered_ = nlohmann::json::object();
};

}  // namespace kit
