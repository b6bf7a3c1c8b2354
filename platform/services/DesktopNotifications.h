#pragma once

#include <functional>
#include <string>

namespace kit {

// The desktop's notification service (org.freedesktop.Notifications on the session bus).
// Notices go out on one connection of the process, which also hears the service tell which
// notice the user clicked (servers tell only the connection that sent the notice); a new
// connection is made when the session bus changed or went away.
class DesktopNotifications {
public:
    // Whether a session bus is there to ask.
    static bool sessionBusAvailable();
    // Shows a notice whose default action (a click on it) runs `clicked` on the main queue,
    // once; answers whether the service took it. Blocks for at most a second, so callers on
    // the main thread hand it to a background queue. The texts are shown as text: markup
    // in them is escaped for servers that read markup.
    static bool show(const std::string& appName, const std::string& summary, const std::string& body,
                     std::function<void()> clicked = nullptr);
};

}  // namespace kit
