#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "foundation/Object.h"

namespace kit {

// Four-character codes of the events the application handles.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}
inline constexpr std::uint32_t kInternetEventClass = fourCharCode("GURL");
inline constexpr std::uint32_t kAEGetURL = fourCharCode("GURL");
inline constexpr std::uint32_t keyDirectObject = fourCharCode("----");

// An event from outside the process (a URL of the application's scheme opened by the
// desktop): its class, its identifier and its parameters by keyword.
class AppleEventDescriptor : public Object {
public:
    AppleEventDescriptor(std::uint32_t eventClass, std::uint32_t eventID) : class_(eventClass), id_(eventID) {}

    // A get-URL event carrying the URL as its direct object.
    static Ref<AppleEventDescriptor> getURLEvent(const std::string& url);

    std::uint32_t eventClass() const { return class_; }
    std::uint32_t eventID() const { return id_; }
    void setParameter(std::uint32_t keyword, std::string value) { parameters_[keyword] = std::move(value); }
    std::optional<std::string> stringParameter(std::uint32_t keyword) const;

private:
    std::uint32_t class_;
    std::uint32_t id_;
    std::map<std::uint32_t, std::string> parameters_;
};

// Routes outside events to the handlers the application registered for their class and
// identifier. Hosts hand it the events they receive (the URL on the command line of a
// scheme handler). Main thread only.
class AppleEventManager {
public:
    using Handler = std::function<void(const Ref<AppleEventDescriptor>& event, const Ref<AppleEventDescriptor>& reply)>;

    static AppleEventManager& sharedAppleEventManager();
    void setEventHandler(std::uint32_t eventClass, std::uint32_t eventID, Handler handler);
    void removeEventHandler(std::uint32_t eventClass, std::uint32_t eventID);
    // Answers whether a handler took the event.
    bool dispatch(const Ref<AppleEventDescriptor>& event);

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, Handler> handlers_;
};

}  // namespace kit
