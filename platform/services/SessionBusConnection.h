#pragma once

#include <gio/gio.h>

namespace kit {

// A connection of the caller's own to the session bus, apart from GLib's shared one: closing
// it gives up every name and match rule it holds at once, and none outlives the bus it was
// made for.
class SessionBusConnection {
public:
    // Connects to the bus at `address`, or to the session bus the environment names when
    // none is given; a reference the caller gives back. None when no bus answered.
    static GDBusConnection* open(const char* address = nullptr);
};

}  // namespace kit
