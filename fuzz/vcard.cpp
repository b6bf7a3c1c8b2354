// vCard files the user imports into the contact picker.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/VCardParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& card : kit::VCardParser::parse(text, "fuzz")) {
        card.contact->identifier();
    }
    return 0;
}
