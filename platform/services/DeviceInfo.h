#pragma once

#include <optional>
#include <string>

namespace kit {

// What the machine and the operating system are, read from Linux: the hardware model from
// the firmware tables (/sys/class/dmi/id), the processor architecture, the kernel and the
// distribution (/etc/os-release) from uname. The root folder of the files can be another
// one (tests give a folder of their own).
class DeviceInfo {
public:
    explicit DeviceInfo(std::string root = "/") : root_(std::move(root)) {}

    // The vendor and product name ("LENOVO 20XWCTO1WW"); "Unknown" when the firmware
    // tells nothing.
    std::string model() const;
    // The processor architecture ("x86_64", "aarch64").
    std::string machine() const;
    // The distribution's name and the kernel release ("Debian GNU/Linux 12 (bookworm),
    // Linux 6.1.0-13-amd64").
    std::string operatingSystemVersionString() const;
    // System values by name: "hw.model", "hw.machine", "kern.ostype", "kern.osrelease";
    // none for other names.
    std::optional<std::string> systemValue(const std::string& name) const;

private:
    std::optional<std::string> readLine(const std::string& path) const;

    std::string root_;
};

}  // namespace kit
