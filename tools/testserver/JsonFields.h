#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testserver {

// Strict reading of the fields of one JSON object of a request body. Every reader answers none
// when the field is absent or has the wrong type; the first problem is kept as a text for the
// error answer ("link.attachment must be a string"), so a handler checks ok() once at the end.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string context);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool has(const std::string& key) const;

    // A nested object, read further with a JsonFields of its own.
    const nlohmann::json* object(const std::string& key, bool required);
    std::optional<std::string> string(const std::string& key, bool required);
    // A day written as "yyyy-MM-dd".
    std::optional<std::string> date(const std::string& key, bool required);
    // A JSON true or false.
    std::optional<bool> boolean(const std::string& key, bool required);
    // The text "true" or "false" (fields the client sends as strings).
    std::optional<bool> booleanText(const std::string& key, bool required);
    std::optional<uint64_t> unsignedInteger(const std::string& key, bool required, uint64_t maximum = UINT64_MAX);
    std::optional<std::vector<std::string>> stringArray(const std::string& key, bool required);

private:
    const nlohmann::json* find(const std::string& key, bool required);
    void fail(const std::string& key, const std::string& problem);

    const nlohmann::json& object_;
    std::string context_;
    std::string error_;
};

}  // namespace testserver
