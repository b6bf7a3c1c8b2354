#pragma once

#include <string>

namespace kit {

// The desktop's notification service (org.freedesktop.Notifications on the session bus).
class DesktopNotifications {
public:
    // Whether a session bus is there to ask.
    static bool sessionBusAvailable();
    // Shows a notice; answers whether the service took it. Blocks for at most a second, so
    // callers on the main thread hand it to a background queue. The texts are shown as
    // text: markup in them is escaped for servers that read markup.
    static bool show(const std::string& appName, const std::string& summary, const std::string& body);
};

}  // namespace kit
