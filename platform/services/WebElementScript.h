#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Error.h"
#include "services/WebDocument.h"

namespace kit {

inline constexpr const char* kWebKitErrorDomain = "WKErrorDomain";
// A script that failed: it reached a missing element, or is not one the page model knows.
inline constexpr long kWebKitErrorJavaScriptExceptionOccurred = 4;

// The scripts a host may run against a page without a script engine: reading or assigning a
// property of one element, found by id or by name and position, with string literals as
// JavaScript writes them (single or double quotes, backslash escapes), reading the page's
// address, or reading several of these at once into an array, which fails when one fails:
//     document.getElementById('x').innerText
//     document.getElementsByName("x")[0].value = "text";
//     [document.URL, document.getElementById('x').value]
// Readable and writable properties are "innerText" and "value". A property read through
// "?." reads null from a missing element instead of failing (and cannot be assigned):
//     document.getElementById('x')?.innerText
// and one of "(element ?? {})" is assigned to nothing (and read as null) when the element is
// missing:
//     (document.getElementById('x') ?? {}).value = "text";
// Anything else fails.
class WebElementScript {
public:
    // The value read or assigned, as a JSON string or null (an array of them for a list); an
    // error (and null) when it fails.
    static nlohmann::json evaluate(const Ref<WebDocument>& document, const std::string& script, Ref<Error>* error);
};

}  // namespace kit
