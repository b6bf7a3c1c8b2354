#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "foundation/Object.h"
#include "services/LoginItem.h"

// The user's preferences for the whole process, kept in the preferences file of the
// application folder (a keyed archive of one dictionary keyed by the property names).
// A new instance holds zeros until load. "launchAtLogin" and "availability" send change
// notices. Safe to read from any thread (uploads read the speed limit).
class VNTPreferences : public kit::Object {
public:
    using Date = std::chrono::system_clock::time_point;

    // Bit values of availability: where the desktop application shows itself.
    static constexpr std::uint64_t kAvailabilityMenuBar = 1;
    static constexpr std::uint64_t kAvailabilityDock = 2;
    static constexpr std::uint64_t minimumRequestedUploadSpeed = 32;  // KiB per second

    static kit::Ref<VNTPreferences> shared();

    // Reads the file and applies it; a missing or malformed file gives the defaults.
    void load();
    // Writes every preference atomically; failures are ignored.
    void save();

    bool showNotifications() const;
    void setShowNotifications(bool show);
    // The preferences file had no "firstLaunch" entry when this process first loaded it.
    bool firstLaunch() const;
    std::optional<bool> firstLaunchNumber() const;
    bool launchAtLogin() const;
    // Registers or removes the launch-at-login helper; a refusal is logged and the value kept.
    void setLaunchAtLogin(bool launchAtLogin);
    std::uint64_t availability() const;
    void setAvailability(std::uint64_t availability);
    bool limitUploadSpeed() const;
    void setLimitUploadSpeed(bool limit);
    // KiB per second; the setter raises a value below the minimum to it.
    std::uint64_t requestedUploadSpeed() const;
    void setRequestedUploadSpeed(std::uint64_t speed);
    bool showMessageWillBeSentOnLastFileUpload() const;
    void setShowMessageWillBeSentOnLastFileUpload(bool show);
    std::optional<Date> lastUpdateDateByExternalService() const;
    void setLastUpdateDateByExternalService(std::optional<Date> date);

    // The login item of the desktop application's helper "VantoraHelper", named by the
    // maker's prefix and the helper's name; it starts the launcher beside the running program.
    static kit::LoginItem helperLoginItem();

private:
    mutable std::mutex mutex_;
    bool showNotifications_ = false;
    std::optional<bool> firstLaunchNumber_;
    bool launchAtLogin_ = false;
    std::uint64_t availability_ = 0;
    bool limitUploadSpeed_ = false;
    std::uint64_t requestedUploadSpeed_ = 0;
    bool showMessageWillBeSentOnLastFileUpload_ = false;
    std::optional<Date> lastUpdateDateByExternalService_;
};
