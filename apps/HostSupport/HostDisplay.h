#pragma once

#include <cstdlib>
#include <string_view>

// Whether a host program can show windows: a display, or a Qt platform named for it
// (QT_QPA_PLATFORM or Qt's -platform option, such as offscreen). Without one, or with
// --headless, the programs run from their command lines alone.
class HostDisplay {
public:
    // `platformOption`: the platform the command line names with -platform; empty without.
    static bool available(std::string_view platformOption = {}) {
        if (!platformOption.empty()) {
            return true;
        }
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                return true;
            }
        }
        return false;
    }
};
