#pragma once

#include <string>

#include "foundation/Object.h"
#include "services/DeviceInfo.h"

// What the machine and its operating system are, in the words the support mail uses. One
// shared instance; safe from any thread (it keeps no state of its own beyond where it reads).
class UIDevice : public kit::Object {
public:
    // Reads the machine through the given source; the shared instance reads the real one.
    explicit UIDevice(kit::DeviceInfo info = kit::DeviceInfo()) : info_(std::move(info)) {}

    static kit::Ref<UIDevice> shared();
    static kit::Ref<UIDevice> currentDevice() { return shared(); }

    // The hardware model ("hw.model").
    std::string model() const;
    // The processor architecture ("hw.machine").
    std::string platform() const;
    // Always "Mac OS": the name the support desk files reports under.
    std::string systemName() const { return "Mac OS"; }
    // The operating system's human-readable version with its build.
    std::string systemVersionDescription() const { return info_.operatingSystemVersionString(); }

private:
    // A system value by name; empty when the system has none.
    std::string systemValue(const std::string& name) const;

    const kit::DeviceInfo info_;
};
