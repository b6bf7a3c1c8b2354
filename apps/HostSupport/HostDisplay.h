#pragma once

#include <cstdlib>

// Whether a host program can show windows: a display, or a Qt platform named for it
// (QT_QPA_PLATFORM, such as offscreen). Without one, or with --headless, the programs run
// from their command lines alone.
class HostDisplay {
public:
    static bool available() {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                return true;
            }
        }
        return false;
    }
};
