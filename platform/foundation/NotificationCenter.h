#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Notification.h"

namespace kit {

// Named in-process notices, delivered synchronously on the posting thread.
class NotificationCenter {
public:
    using Token = std::uint64_t;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // An empty name matches every name; a null object matches every sender.
    Token addObserver(const std::string& name, const Object* object, Handler handler);
    void removeObserver(Token token);
    void post(const std::string& name, const Ref<Object>& object = nullptr, UserInfo userInfo = {});

private:
    struct Registration {
        Token token;
        std::string name;
        const Object* object;
        std::shared_ptr<Handler> handler;
    };
    std::mutex mutex_;
    std::vector<Registration> registrations_;
    Token nextToken_ = 1;
};

}  // namespace kit
