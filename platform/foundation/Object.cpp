/*
 * Keeps each object's list of observers and calls them back around a change of a named key. Both
 * change methods go through notify, which picks the receivers while holding observersMutex_ and
 * calls them after releasing it, so a callback may itself add or remove observers.
 */
#include "foundation/Object.h"

#include <algorithm>

namespace kit {

void Object::addObserver(const Ref<Object>& observer, const std::string& key, void* context, bool wantsPriorNotice) {
    if (!observer) {
        return;
    }
    std::lock_guard lock(observersMutex_);
    observations_.push_back({observer, observer.get(), key, context, wantsPriorNotice});
}

void Object::removeObserver(const Object* observer, const std::string& key, void* context) {
    std::lock_guard lock(observersMutex_);
    std::erase_if(observations_, [&](const Observation& o) {
        // The stored raw pointer is compared, so a registration can be removed even while its
        // observer is being destroyed. A null context matches whatever context was registered.
        return o.identity == observer && o.key == key && (context == nullptr || o.context == context);
    });
}

void Object::willChangeValueForKey(const std::string& key) { notify(key, true); }

void Object::didChangeValueForKey(const std::string& key) { notify(key, false); }

void Object::notify(const std::string& key, bool prior) {
    // These strong references keep the receivers alive until their callbacks have returned.
    std::vector<std::pair<Ref<Object>, void*>> receivers;
    {
        std::lock_guard lock(observersMutex_);
        if (observations_.empty()) {
            return;
        }
        std::erase_if(observations_, [](const Observation& o) { return o.observer.expired(); });
        for (const auto& o : observations_) {
            if (o.key == key && (!prior || o.wantsPriorNotice)) {
                if (auto strong = o.observer.lock()) {
                    receivers.emplace_back(std::move(strong), o.context);
                }
            }
        }
    }
    KeyValueChange change{prior};
    for (auto& [observer, context] : receivers) {
        observer->observeValueForKeyPath(key, this, change, context);
    }
}

}  // namespace kit
