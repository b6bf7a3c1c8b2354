#include "foundation/ByteCountFormatter.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace kit {

std::string ByteCountFormatter::stringFromByteCount(std::int64_t byteCount) {
    if (byteCount == 0) {
        return "Zero KB";
    }
    std::string sign = byteCount < 0 ? "-" : "";
    // The magnitude as a double: exact up to 2^53 bytes, far beyond any file.
    double magnitude = std::fabs(static_cast<double>(byteCount));
    if (magnitude < 1000) {
        return sign + std::to_string(static_cast<long long>(magnitude)) + (magnitude == 1 ? " byte" : " bytes");
    }
    static constexpr std::array<const char*, 6> kUnits{"KB", "MB", "GB", "TB", "PB", "EB"};
    std::size_t unit = 0;
    double value = magnitude / 1000;
    auto decimalsOf = [](std::size_t u) { return u == 0 ? 0 : (u == 1 ? 1 : 2); };
    auto rounded = [&](double v, std::size_t u) {
        double scale = std::pow(10.0, decimalsOf(u));
        return std::round(v * scale) / scale;
    };
    // Move up a unit while the value (as it will be shown) reaches 1000.
    while (unit + 1 < kUnits.size() && rounded(value, unit) >= 1000) {
        value /= 1000;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimalsOf(unit), rounded(value, unit));
    std::string number = text;
    if (number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') {
            number.pop_back();
        }
    }
    return sign + number + " " + kUnits[unit];
}

}  // namespace kit
