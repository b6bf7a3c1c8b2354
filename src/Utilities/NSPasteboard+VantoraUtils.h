#pragma once

#include <string>

#include "appkit/Pasteboard.h"
#include "foundation/URL.h"

// Writing texts and links to a pasteboard as plain text.
namespace VantoraUtils {

// Puts the text on the pasteboard as its plain-text type, without clearing it first;
// answers the pasteboard's result.
bool setString(kit::Pasteboard& pasteboard, const std::string& text);
// setString with the URL's absolute text.
bool setURL(kit::Pasteboard& pasteboard, const kit::URL& url);

}  // namespace VantoraUtils
