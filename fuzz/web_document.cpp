// Pages of the server read by the web sign-in: the tree and the lookups the sign-in makes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/WebDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    auto document = kit::WebDocument::documentWithHTML(html);
    document->title();
    document->text();
    if (auto key = document->getElementById("api_key")) {
        key->innerText();
        key->value();
    }
    document->getElementsByName("SAMLResponse");
    document->getElementsByTagName("input");
    return 0;
}
