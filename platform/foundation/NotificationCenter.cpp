/*
 * Keeps registrations in one mutex-guarded list and calls the matching handlers in the order they
 * were added. Posting collects handlers under the lock and calls them after releasing it. A
 * handler may therefore post, add or remove observers itself without deadlock.
 */
#include "foundation/NotificationCenter.h"

#include <algorithm>

namespace kit {

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter();  // lives for the whole process
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name, const Object* object,
                                                          Handler handler) {
    std::lock_guard lock(mutex_);
    Token token = nextToken_++;
    registrations_.push_back({token, name, object, std::make_shared<Handler>(std::move(handler))});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) { return r.token == token; });
}

void NotificationCenter::post(const std::string& name, const Ref<Object>& object, UserInfo userInfo) {
    // Shared pointers keep a collected handler alive if it is removed during delivery; it still
    // runs this time, while one added meanwhile waits for the next post.
    std::vector<std::shared_ptr<Handler>> handlers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : registrations_) {
            if ((r.name.empty() || r.name == name) && (r.object == nullptr || r.object == object.get())) {
                handlers.push_back(r.handler);
            }
        }
    }
    Notification notification{name, object, std::move(userInfo)};
    for (auto& handler : handlers) {
        (*handler)(notification);
    }
}

}  // namespace kit
