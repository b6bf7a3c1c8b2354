// HTML turned into attributed text (message bodies and pages shown as text).
#include <cstddef>
#include <cstdint>
#include <string>

#include "appkit/HTMLImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    if (auto text = kit::HTMLImporter::import(html)) {
        text->string();
        text->enumerateAttribute(kit::kLinkAttributeName, text->fullRange(),
                                 [](const auto&, kit::Range, bool&) {});
    }
    return 0;
}
