/*
 * Builds events and passes each to the one handler stored under its pair of class and identifier.
 * An event without a handler is reported back to the caller as not taken.
 */
#include "appkit/AppleEventManager.h"

namespace kit {

Ref<AppleEventDescriptor> AppleEventDescriptor::getURLEvent(const std::string& url) {
    auto event = make<AppleEventDescriptor>(kInternetEventClass, kAEGetURL);
    event->setParameter(keyDirectObject, url);
    return event;
}

std::optional<std::string> AppleEventDescriptor::stringParameter(std::uint32_t keyword) const {
    auto it = parameters_.find(keyword);
    return it == parameters_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

AppleEventManager& AppleEventManager::sharedAppleEventManager() {
    static auto* manager = new AppleEventManager();  // main thread only; lives for the process
    return *manager;
}

void AppleEventManager::setEventHandler(std::uint32_t eventClass, std::uint32_t eventID, Handler handler) {
    // A second registration for the same pair replaces the first.
    handlers_.insert_or_assign({eventClass, eventID}, std::move(handler));
}

void AppleEventManager::removeEventHandler(std::uint32_t eventClass, std::uint32_t eventID) {
    handlers_.erase({eventClass, eventID});
}

bool AppleEventManager::dispatch(const Ref<AppleEventDescriptor>& event) {
    if (!event) {
        return false;
    }
    auto it = handlers_.find({event->eventClass(), event->eventID()});
    if (it == handlers_.end()) {
        return false;
    }
    // The copy keeps the handler alive while it runs, even if it removes or replaces its own entry
    // in the map.
    auto handler = it->second;
    // The reply is a fresh descriptor that dispatch does not read afterwards.
    handler(event, make<AppleEventDescriptor>(0, 0));
    return true;
}

}  // namespace kit
