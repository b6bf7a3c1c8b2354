// URL texts: parsed, taken apart and resolved against a server address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/URL.h"
#include "foundation/URLComponents.h"

// Parses the input by itself and, when that gives a URL, reads its parts, derives new URLs and
// parses its absolute string again. Resolving against the base and splitting into components are
// tried even when the first parse gives nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Built on the first run and kept, as it does not depend on the input.
    static const auto base = *kit::URL::URLWithString("https://files.example.com/api/v1/");
    if (auto url = kit::URL::URLWithString(text)) {
        url->host();
        url->path();
        url->user();
        url->password();
        url->lastPathComponent();
        url->pathExtension();
        url->URLByDeletingLastPathComponent();
        url->URLByAppendingPathComponent("part");
        url->components().queryItems();
        kit::URL::URLWithString(url->absoluteString());
    }
    kit::URL::URLWithString(text, base);
    if (auto components = kit::URLComponents::componentsWithString(text)) {
        components->string();
    }
    return 0;
}
