#pragma once

#include <optional>
#include <string>

#include "appkit/AttributedString.h"
#include "foundation/URL.h"

// Attributed texts the interface shows.
namespace VantoraUtils {

// The text with the link attribute set to the link over its whole length.
kit::AttributedString attributedStringWithString(const std::string& string, const kit::URL& andLink);
// The text of an HTML document, markup turned into attributes; nothing is loaded. None when
// the text cannot be read.
std::optional<kit::AttributedString> attributedStringWithHtml(const std::string& html);
// A copy with the foreground colour over its whole length, other attributes kept.
kit::AttributedString appendingForegroundColor(const kit::AttributedString& text, const kit::Color& color);

}  // namespace VantoraUtils
