#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Object.h"

namespace kit {

class Pasteboard;

// A value on a pasteboard: a text, bytes, or a list of texts (the file-names type).
using PasteboardValue = std::variant<std::string, std::vector<std::uint8_t>, std::vector<std::string>>;

// Something that can put itself on a pasteboard as one item, in one or more types.
class PasteboardWriting {
public:
    virtual ~PasteboardWriting() = default;
    virtual std::vector<std::string> writableTypesForPasteboard(const Ref<Pasteboard>& pasteboard) = 0;
    virtual std::optional<PasteboardValue> pasteboardPropertyListForType(const std::string& type) = 0;
};

}  // namespace kit
