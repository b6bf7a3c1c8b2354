/*
 * Makes attributed texts from plain strings, HTML or other attributed texts.
 */
#include "Utilities/ui/NSAttributedString+VantoraUtils.h"

namespace VantoraUtils {

kit::AttributedString attributedStringWithString(const std::string& string, const kit::URL& andLink) {
    kit::AttributedString text(string);
    text.addAttribute(kit::kLinkAttributeName, andLink, text.fullRange());
    return text;
}

std::optional<kit::AttributedString> attributedStringWithHtml(const std::string& html) {
    return kit::AttributedString::fromHTML(html);
}

kit::AttributedString appendingForegroundColor(const kit::AttributedString& text, const kit::Color& color) {
    // The change is made on a copy, so the caller's text stays as it was; colours already set on
    // parts of it give way to the new one.
    kit::AttributedString copy = text;
    copy.addAttribute(kit::kForegroundColorAttributeName, color, copy.fullRange());
    return copy;
}

}  // namespace VantoraUtils
