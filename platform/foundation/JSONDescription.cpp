#include "foundation/JSONDescription.h"

#include <cctype>

namespace kit {

namespace {

bool isPlainWord(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '$' && c != '/') {
            return false;
        }
    }
    return true;
}

std::string quotedIfNeeded(const std::string& text) {
    if (isPlainWord(text)) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

std::string describe(const nlohmann::json& value, int level, bool nested) {
    const std::string indent(static_cast<std::size_t>(level) * 4, ' ');
    const std::string inner(static_cast<std::size_t>(level + 1) * 4, ' ');
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "<null>";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        case nlohmann::json::value_t::string:
            return nested ? quotedIfNeeded(value.get<std::string>()) : value.get<std::string>();
        case nlohmann::json::value_t::array: {
            std::string text = "(\n";
            for (std::size_t i = 0; i < value.size(); ++i) {
                text += inner + describe(value[i], level + 1, true) + (i + 1 < value.size() ? ",\n" : "\n");
            }
            return text + indent + ")";
        }
        case nlohmann::json::value_t::object: {
            std::string text = "{\n";
            for (const auto& [key, element] : value.items()) {
                text += inner + quotedIfNeeded(key) + " = " + describe(element, level + 1, true) + ";\n";
            }
            return text + indent + "}";
        }
        default:
            return value.dump();
    }
}

}  // namespace

std::string descriptionOfJSON(const nlohmann::json& value) {
    return describe(value, 0, false);
}

}  // namespace kit
