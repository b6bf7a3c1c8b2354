/*
 * Reads typed fields from a JSON object and remembers the first problem. Each reader goes through
 * find, which answers null once an error is set, so later readers yield none even for good fields.
 * Values of required fields may therefore be dereferenced only after ok() has been checked. The
 * object is held by reference and must outlive the reader.
 */
#include "testserver/JsonFields.h"

#include "testserver/ApiDates.h"

namespace testserver {

JsonFields::JsonFields(const nlohmann::json& object, std::string context)
    : object_(object), context_(std::move(context)) {
    if (!object_.is_object()) error_ = context_ + " must be an object";
}

bool JsonFields::has(const std::string& key) const { return object_.is_object() && object_.contains(key); }

// An absent optional field gives null without an error, but one present as JSON null is returned
// and then fails the caller's type check.
const nlohmann::json* JsonFields::find(const std::string& key, bool required) {
    if (!ok()) return nullptr;
    const auto it = object_.find(key);
    if (it == object_.end()) {
        if (required) fail(key, "is missing");
        return nullptr;
    }
    return &*it;
}

void JsonFields::fail(const std::string& key, const std::string& problem) {
    // Keeps the first problem, named by its place, such as "message.cc must be an array of
    // strings".
    if (ok()) error_ = context_ + "." + key + " " + problem;
}

const nlohmann::json* JsonFields::object(const std::string& key, bool required) {
    const auto* value = find(key, required);
    if (value && !value->is_object()) {
        fail(key, "must be an object");
        return nullptr;
    }
    return value;
}

std::optional<std::string> JsonFields::string(const std::string& key, bool required) {
    const auto* value = find(key, required);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        fail(key, "must be a string");
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::string> JsonFields::date(const std::string& key, bool required) {
    auto text = string(key, required);
    // A missing or mistyped field has already been dealt with by string(), so just the format is
    // left to test.
    if (text && !isApiDate(*text)) {
        fail(key, "must be a date written as yyyy-MM-dd");
        return std::nullopt;
    }
    return text;
}

std::optional<bool> JsonFields::boolean(const std::string& key, bool required) {
    const auto* value = find(key, required);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) {
        fail(key, "must be true or false");
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<bool> JsonFields::booleanText(const std::string& key, bool required) {
    const auto* value = find(key, required);
    if (!value) return std::nullopt;
    if (value->is_string() && (*value == "true" || *value == "false")) return *value == "true";
    fail(key, "must be the text \"true\" or \"false\"");
    return std::nullopt;
}

std::optional<uint64_t> JsonFields::unsignedInteger(const std::string& key, bool required, uint64_t maximum) {
    const auto* value = find(key, required);
    if (!value) return std::nullopt;
    // Negative numbers and fractions such as 5.0 are not unsigned in the parsed JSON, so they fail
    // before the comparison with the maximum.
    if (!value->is_number_unsigned() || value->get<uint64_t>() > maximum) {
        fail(key, "must be a whole number from 0 to " + std::to_string(maximum));
        return std::nullopt;
    }
    return value->get<uint64_t>();
}

std::optional<std::vector<std::string>> JsonFields::stringArray(const std::string& key, bool required) {
    const auto* value = find(key, required);
    if (!value) return std::nullopt;
    std::vector<std::string> items;
    if (value->is_array()) {
        for (const auto& item : *value) {
            if (!item.is_string()) break;
            items.push_back(item.get<std::string>());
        }
        // The loop stops at the first non-string, so ["a", 1, "b"] collects one item of three and
        // fails; an empty array passes.
        if (items.size() == value->size()) return items;
    }
    fail(key, "must be an array of strings");
    return std::nullopt;
}

}  // namespace testserver
