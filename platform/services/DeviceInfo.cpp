/*
 * Describes the hardware, kernel and distribution from firmware files, os-release and uname. The
 * file paths are taken below root_, while uname always reports the running kernel, whatever the
 * root is. Values that can't be read or say nothing are dropped or replaced by a fallback text,
 * and systemValue offers some of the same facts by name.
 */
#include "services/DeviceInfo.h"

#include <sys/utsname.h>

#include <fstream>

namespace kit {
namespace {

std::string trimmed(std::string text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && blank(text[start])) {
        ++start;
    }
    return text.substr(start);
}

// Firmware fields that vendors leave with placeholders.
bool isPlaceholder(const std::string& value) {
    // The match is exact and case matters; readLine has already trimmed the value, so blanks
    // around a placeholder don't hide it.
    return value.empty() || value == "To be filled by O.E.M." || value == "System Product Name" ||
           value == "Default string" || value == "Not Applicable";
}

}  // namespace

std::optional<std::string> DeviceInfo::readLine(const std::string& path) const {
    std::string full = root_;
    // The paths begin with a slash, so one at the end of the root is taken off: the root "/"
    // becomes empty and "/tmp/r/" becomes "/tmp/r".
    if (!full.empty() && full.back() == '/') {
        full.pop_back();
    }
    std::ifstream file(full + path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return std::nullopt;
    }
    line = trimmed(line);
    // A blank first line counts as no value, the same as a file that can't be opened.
    return line.empty() ? std::nullopt : std::optional<std::string>(line);
}

std::string DeviceInfo::model() const {
    auto vendor = readLine("/sys/class/dmi/id/sys_vendor");
    auto product = readLine("/sys/class/dmi/id/product_name");
    std::string result;
    if (vendor && !isPlaceholder(*vendor)) {
        result = *vendor;
    }
    // Each half stands alone: with a placeholder vendor the result is just the product, without a
    // space in front.
    if (product && !isPlaceholder(*product)) {
        result += (result.empty() ? "" : " ") + *product;
    }
    return result.empty() ? "Unknown" : result;
}

std::string DeviceInfo::machine() const {
    utsname names{};
    return ::uname(&names) == 0 ? names.machine : "unknown";
}

std::string DeviceInfo::operatingSystemVersionString() const {
    std::string distribution;
    std::string full = root_;
    if (!full.empty() && full.back() == '/') {
        full.pop_back();
    }
    std::ifstream release(full + "/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // 12 is the length of "PRETTY_NAME=", so the rest of the line is the value. Trimming
            // comes before the quote check, since a trailing blank would hide the closing quote.
            distribution = trimmed(line.substr(12));
            // Quotes go only as a matching pair; the size check keeps a lone quote character from
            // being taken for both ends.
            if (distribution.size() >= 2 && (distribution.front() == '"' || distribution.front() == '\'') &&
                distribution.back() == distribution.front()) {
                distribution = distribution.substr(1, distribution.size() - 2);
            }
            break;
        }
    }
    utsname names{};
    std::string kernel = ::uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "Linux";
    // Without a name from os-release the kernel text stands alone, with no comma.
    return distribution.empty() ? kernel : distribution + ", " + kernel;
}

std::optional<std::string> DeviceInfo::systemValue(const std::string& name) const {
    // The model and machine names are answered before the uname call below because they bring
    // their own fallback texts; the kernel values give none when uname fails.
    if (name == "hw.model") {
        return model();
    }
    if (name == "hw.machine") {
        return machine();
    }
    utsname names{};
    if (::uname(&names) != 0) {
        return std::nullopt;
    }
    if (name == "kern.ostype") {
        return std::string(names.sysname);
    }
    if (name == "kern.osrelease") {
        return std::string(names.release);
    }
    return std::nullopt;
}

}  // namespace kit
