#pragma once

// The desktop client's name on the session bus, which its one running instance owns and
// under which it answers org.freedesktop.Application; the D-Bus service file and the
// desktop entry are named after it.
namespace DesktopClientBus {

constexpr const char* kBusName = "com.vantora.desktop";

}  // namespace DesktopClientBus
