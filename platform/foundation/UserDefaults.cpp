#include "foundation/UserDefaults.h"

#include <mutex>

namespace kit {

Ref<UserDefaults> UserDefaults::standardUserDefaults() {
    // Never destroyed: a worker may still read a default while the process exits.
    static const auto* shared = new Ref<UserDefaults>(make<UserDefaults>());
    return *shared;
}

void UserDefaults::registerDefaults(const nlohmann::json& defaults) {
    if (!defaults.is_object()) {
        return;
    }
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults.items()) {
        registered_[key] = value;
    }
}

nlohmann::json UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = registered_.find(key);
    return found == registered_.end() ? nlohmann::json() : *found;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    return value.is_number() && value.get<double>() != 0;
}

}  // namespace kit
