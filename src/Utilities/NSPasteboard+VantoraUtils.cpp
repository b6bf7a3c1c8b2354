/*
 * Writes text under the plain-text type; a URL becomes its absolute string and takes the same
 * path.
 */
#include "Utilities/NSPasteboard+VantoraUtils.h"

namespace VantoraUtils {

bool setString(kit::Pasteboard& pasteboard, const std::string& text) {
    return pasteboard.setString(text, kit::kPasteboardTypeString);
}

bool setURL(kit::Pasteboard& pasteboard, const kit::URL& url) { return setString(pasteboard, url.absoluteString()); }

}  // namespace VantoraUtils
