#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// A session bus of the test's own: a dbus-daemon listening in `folder`, which can start the
// services whose files lie in serviceFolder(). For its lifetime DBUS_SESSION_BUS_ADDRESS and
// XDG_RUNTIME_DIR point at it (programs the test starts inherit them), so tests that own
// well-known names run side by side. started() is false when no dbus-daemon could run.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool started() const { return pid_ > 0; }
    std::filesystem::path serviceFolder() const { return folder_ / "services"; }
    std::filesystem::path runtimeFolder() const { return folder_ / "run"; }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::map<std::string, std::optional<std::string>> saved_;
};
