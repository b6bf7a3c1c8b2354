#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

// An X server of the test's own (Xvfb) for what only a real display shows, such as drags
// between programs. It ends with the object.
class VirtualDisplay {
public:
    // Starts one on a free display number; none when Xvfb is not installed or did not start.
    static std::unique_ptr<VirtualDisplay> start();
    // The same, and Qt's X11 platform of this process pointed at it (DISPLAY and
    // QT_QPA_PLATFORM), before the application starts.
    static std::unique_ptr<VirtualDisplay> startForQt();
    ~VirtualDisplay();

    // The value for DISPLAY, such as ":7".
    const std::string& name() const { return name_; }

private:
    VirtualDisplay(pid_t server, std::string name) : server_(server), name_(std::move(name)) {}

    pid_t server_;
    std::string name_;
};
