/*
 * Stores the values of one pasteboard item in a flat list of type and value pairs, searched from
 * the front. The typed readers go through valueForType and then convert what they can: text and
 * bytes stand in for each other, while a list of texts is only answered as a list. There is no
 * lock in here.
 */
#include "appkit/PasteboardItem.h"

#include <algorithm>

namespace kit {

// An empty type is refused. Setting a type again replaces its value but keeps its place: after
// string, URL, string the types are still string, URL.
bool PasteboardItem::setValue(const PasteboardValue& value, const std::string& type) {
    if (type.empty()) {
        return false;
    }
    auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& entry) { return entry.first == type; });
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace_back(type, value);
    }
    return true;
}

// Answers a copy, so the readers below can look into the variant without touching the stored
// value.
std::optional<PasteboardValue> PasteboardItem::valueForType(const std::string& type) const {
    auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& entry) { return entry.first == type; });
    return it == values_.end() ? std::nullopt : std::optional<PasteboardValue>(it->second);
}

std::optional<std::string> PasteboardItem::stringForType(const std::string& type) const {
    auto value = valueForType(type);
    if (!value) {
        return std::nullopt;
    }
    if (auto text = std::get_if<std::string>(&*value)) {
        return *text;
    }
    // The bytes are taken over one for one, with no check of their encoding; dataForType does the
    // reverse, so text of 5 bytes gives 5 bytes of data.
    if (auto data = std::get_if<std::vector<std::uint8_t>>(&*value)) {
        return std::string(data->begin(), data->end());
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> PasteboardItem::dataForType(const std::string& type) const {
    auto value = valueForType(type);
    if (!value) {
        return std::nullopt;
    }
    if (auto data = std::get_if<std::vector<std::uint8_t>>(&*value)) {
        return *data;
    }
    if (auto text = std::get_if<std::string>(&*value)) {
        return std::vector<std::uint8_t>(text->begin(), text->end());
    }
    return std::nullopt;
}

// Text or bytes under the type give none here: unlike the two readers above, nothing is converted
// to a list.
std::optional<std::vector<std::string>> PasteboardItem::propertyListForType(const std::string& type) const {
    auto value = valueForType(type);
    if (!value) {
        return std::nullopt;
    }
    if (auto list = std::get_if<std::vector<std::string>>(&*value)) {
        return *list;
    }
    return std::nullopt;
}

std::vector<std::string> PasteboardItem::types() const {
    std::vector<std::string> result;
    for (const auto& entry : values_) {
        result.push_back(entry.first);
    }
    return result;
}

}  // namespace kit
