/*
 * Declares a container of typed values that is also its own pasteboard writer. The typed setters
 * wrap their argument in the value variant and meet in setValue; the typed readers unwrap it
 * again.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/PasteboardWriting.h"

namespace kit {

// One item of a pasteboard: a value per type, in the order the types were set.
class PasteboardItem : public Object, public PasteboardWriting {
public:
    bool setString(const std::string& text, const std::string& type) { return setValue(text, type); }
    bool setData(const std::vector<std::uint8_t>& data, const std::string& type) { return setValue(data, type); }
    bool setPropertyList(const std::vector<std::string>& list, const std::string& type) { return setValue(list, type); }
    bool setValue(const PasteboardValue& value, const std::string& type);

    std::optional<std::string> stringForType(const std::string& type) const;
    std::optional<std::vector<std::uint8_t>> dataForType(const std::string& type) const;
    std::optional<std::vector<std::string>> propertyListForType(const std::string& type) const;
    std::optional<PasteboardValue> valueForType(const std::string& type) const;
    std::vector<std::string> types() const;

    // Offers every type it holds, whichever pasteboard asks. Writing an item through
    // Pasteboard::writeObjects therefore copies its values into a new item, and later changes to
    // this one do not reach the pasteboard.
    std::vector<std::string> writableTypesForPasteboard(const Ref<Pasteboard>& pasteboard) override { return types(); }
    std::optional<PasteboardValue> pasteboardPropertyListForType(const std::string& type) override {
        return valueForType(type);
    }

private:
    // At most one entry per type, and no empty type; setValue keeps both rules. A vector and not a
    // map, because a map would sort the types and lose their order.
    std::vector<std::pair<std::string, PasteboardValue>> values_;
};

}  // namespace kit
