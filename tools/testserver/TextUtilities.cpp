/*
 * Small text helpers without shared state: escaping, case folding, redaction and number
 * formatting, each returning a fresh value and leaving its input alone.
 */
#include "testserver/TextUtilities.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace testserver {

std::string foldCase(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string htmlEscape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '"': result += "&quot;"; break;
            case '\'': result += "&#39;"; break;
            default: result += c;
        }
    }
    return result;
}

std::string redactApiKey(std::string_view encoded) {
    std::string result;
    size_t start = 0;
    // The bound includes the end of the text so that a trailing "&" survives: "a=1&" gives the
    // field "a=1", then an empty field preceded by its "&".
    while (start <= encoded.size()) {
        size_t end = encoded.find('&', start);
        if (end == std::string_view::npos) end = encoded.size();
        const auto field = encoded.substr(start, end - start);
        if (start > 0) result += '&';
        if (field.substr(0, 8) == "api_key=") {
            result += "api_key=REDACTED";
        } else {
            result += field;
        }
        start = end + 1;
    }
    return result;
}

std::optional<uint64_t> parseDecimal(std::string_view text) {
    // Eighteen digits stay below 10^18, so the sum in the loop cannot overflow 64 bits.
    if (text.empty() || text.size() > 18) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

std::string humanSize(uint64_t bytes) {
    static constexpr const char* kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // Steps are of 1000, not 1024: 1500000 becomes 1500, then 1.5, giving "1.5 MB". The unit stops
    // at TB however large the value.
    while (value >= 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    if (unit == 0) {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    } else {
        std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    }
    return text;
}

}  // namespace testserver
