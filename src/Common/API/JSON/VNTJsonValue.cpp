/*
 * Reads loosely typed JSON by testing the type before each conversion, so a mismatch ends in a
 * neutral result: no pointer, an empty text, 0 or false. The text reading builds on the field
 * lookup, while the two conversions take a value that was already found.
 */
#include "Common/API/JSON/VNTJsonValue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/JSONDescription.h"
#include "foundation/StringValue.h"

namespace VNTJsonValue {

const nlohmann::json* field(const nlohmann::json& dictionary, const char* key) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    const auto found = dictionary.find(key);
    // The pointer leads into the dictionary itself, so it is valid only while that entry exists.
    return found == dictionary.end() || found->is_null() ? nullptr : &*found;
}

std::string text(const nlohmann::json& dictionary, const char* key) {
    const auto* value = field(dictionary, key);
    if (!value || !(value->is_string() || value->is_number())) {
        return {};
    }
    return kit::descriptionOfJSON(*value);
}

std::int64_t integerValue(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    // Tested before is_number_integer(), which is also true for unsigned values:
    // 18446744073709551615 would otherwise come out as -1 instead of 9223372036854775807.
    if (value.is_number_unsigned()) {
        constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) {
            return 0;
        }
        // Slightly below 2^63, because converting a double outside the integer's range is
        // undefined. 1e19 gives 9200000000000000000, and -2.7 gives -2.
        constexpr double kLimit = 9.2e18;
        return static_cast<std::int64_t>(std::trunc(std::clamp(number, -kLimit, kLimit)));
    }
    if (value.is_string()) {
        return kit::stringLongLongValue(value.get_ref<const std::string&>());
    }
    return 0;
}

bool boolValue(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        // Compared as a double so that fractions count: 0.5 is true here, though integerValue
        // makes it 0.
        return value.get<double>() != 0;
    }
    if (value.is_string()) {
        return kit::stringBoolValue(value.get_ref<const std::string&>());
    }
    return false;
}

}  // namespace VNTJsonValue
