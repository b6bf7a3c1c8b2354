/*
 * Percent-encodes one path segment against a set built on the first call; "." is outside it, so
 * ".." is encoded too.
 */
#include "Common/API/NSString+VNTApiPath.h"

#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"

namespace VantoraCommon {

std::string apiPathSegment(const std::string& text) {
    static const auto kept = kit::CharacterSet::withCharacters(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_~");
    return kit::PercentEncoding::encode(text, kept);
}

}  // namespace VantoraCommon
