/*
 * Reads flags and integers from an account's client info, whose values may be JSON booleans,
 * numbers or text. Each lookup goes through firstPresent, and requireClientInfoFlag turns a false
 * flag into a 403 answer. The fallback counts only when none of the keys is present; a present
 * null, array or object reads as false or 0.
 */
#include "testserver/ClientInfoRules.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "testserver/Answers.h"

namespace testserver {

namespace {

// Presence decides, not the value: a key holding null ends the search. The pointer refers into
// `info` and is valid only as long as that is unchanged.
const nlohmann::json* firstPresent(const nlohmann::json& info, const std::vector<std::string>& keys) {
    if (!info.is_object()) return nullptr;
    for (const auto& key : keys) {
        const auto it = info.find(key);
        if (it != info.end()) return &*it;
    }
    return nullptr;
}

// " -001" is true, since the skipping stops at '1'; "000" runs out of text and "0.5" stops at '.',
// so both are false.
bool textIsTrue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i == text.size()) return false;
    const char c = text[i];
    return c == 't' || c == 'T' || c == 'y' || c == 'Y' || (c >= '1' && c <= '9');
}

}  // namespace

bool clientInfoFlag(const nlohmann::json& info, const std::vector<std::string>& keys, bool fallback) {
    const auto* value = firstPresent(info, keys);
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) return textIsTrue(value->get<std::string>());
    return false;
}

bool requireClientInfoFlag(ApiExchange& exchange, const nlohmann::json& info, const std::vector<std::string>& keys,
                           bool fallback, const std::string& what) {
    if (clientInfoFlag(info, keys, fallback)) return true;
    answerError(exchange.response, 403, what + " not enabled for this account");
    return false;
}

int64_t clientInfoInteger(const nlohmann::json& info, const std::vector<std::string>& keys, int64_t fallback) {
    const auto* value = firstPresent(info, keys);
    if (!value) return fallback;
    if (value->is_number_integer()) return value->get<int64_t>();
    if (value->is_number()) return static_cast<int64_t>(value->get<double>());
    // Parsing stops at the first character that is no digit: "42 days" gives 42 and "none" gives
    // 0.
    if (value->is_string()) return std::strtoll(value->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

}  // namespace testserver
