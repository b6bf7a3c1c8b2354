#include "Desktop/Preferences/VNTUploadSpeedValueFormatter.h"

#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "Common/Target/Preferences/VNTPreferences.h"

namespace {

// The text as one integer with an optional leading sign and nothing else around it.
struct ScannedInteger {
    bool negative = false;
    std::string_view digits;
};

std::optional<ScannedInteger> scanInteger(std::string_view text) {
    ScannedInteger scanned;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        scanned.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    scanned.digits = text;
    return scanned;
}

}  // namespace

std::string VNTUploadSpeedValueFormatter::stringForObjectValue(const Value& value) const {
    const auto* speed = std::any_cast<std::uint64_t>(&value);
    return speed ? std::to_string(*speed) : std::string();
}

bool VNTUploadSpeedValueFormatter::isPartialStringValid(const std::string& partialString, std::string*,
                                                        std::string*) const {
    return partialString.empty() || scanInteger(partialString).has_value();
}

bool VNTUploadSpeedValueFormatter::getObjectValue(Value* value, const std::string& text,
                                                  std::string* errorDescription) const {
    const std::uint64_t minimum = VNTPreferences::minimumRequestedUploadSpeed;
    auto refuse = [errorDescription](std::string reason) {
        if (errorDescription) {
            *errorDescription = std::move(reason);
        }
        return false;
    };
    auto scanned = scanInteger(text);
    std::uint64_t speed = 0;
    bool fits = false;
    if (scanned) {
        const auto* end = scanned->digits.data() + scanned->digits.size();
        fits = std::from_chars(scanned->digits.data(), end, speed).ec == std::errc();
    }
    // Text that is no integer, and every negative number, lies below the minimum.
    if (!scanned || scanned->negative || (fits && speed < minimum)) {
        return refuse(fmt::format("Minimum upload speed must be {} KB/s or greater", minimum));
    }
    // A number too large to store is refused rather than cut down to some other speed.
    if (!fits || speed > maximum_) {
        return refuse(fmt::format("Maximum upload speed is {} KB/s", maximum_));
    }
    if (value) {
        *value = speed;
    }
    return true;
}
