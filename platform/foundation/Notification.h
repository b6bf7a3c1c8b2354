#pragma once

#include <any>
#include <map>
#include <string>

#include "foundation/Object.h"

namespace kit {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    Ref<Object> object;
    UserInfo userInfo;

    // The value under a key of the user info, or an empty value of T.
    template <class T>
    T value(const std::string& key) const {
        auto it = userInfo.find(key);
        if (it == userInfo.end()) {
            return T{};
        }
        if (const T* v = std::any_cast<T>(&it->second)) {
            return *v;
        }
        return T{};
    }
};

}  // namespace kit
