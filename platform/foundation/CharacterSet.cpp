/*
 * Builds the ASCII sets that say which characters may stand unescaped in each part of a URL. Every
 * URL set starts from the same unreserved characters and sub-delimiters, then adds or removes the
 * few that its part treats differently. Adding and removing return changed copies, so calls can be
 * chained.
 */
#include "foundation/CharacterSet.h"

namespace kit {

namespace {
// RFC 3986: unreserved characters and sub-delimiters.
constexpr std::string_view kAlphaNumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kUnreservedMarks = "-._~";
constexpr std::string_view kSubDelimiters = "!$&'()*+,;=";

CharacterSet unreservedAndSubDelimiters() {
    return CharacterSet::withCharacters(kAlphaNumeric).adding(kUnreservedMarks).adding(kSubDelimiters);
}
}  // namespace

CharacterSet CharacterSet::withCharacters(std::string_view characters) {
    return CharacterSet().adding(characters);
}

CharacterSet CharacterSet::adding(std::string_view characters) const {
    CharacterSet result = *this;
    // Reading bytes as unsigned keeps UTF-8 bytes at 128 or above, where they are skipped;
    // bitset::set would throw for such a position.
    for (unsigned char c : characters) {
        if (c < 128) {
            result.members_.set(c);
        }
    }
    return result;
}

CharacterSet CharacterSet::removing(std::string_view characters) const {
    CharacterSet result = *this;
    for (unsigned char c : characters) {
        if (c < 128) {
            result.members_.reset(c);
        }
    }
    return result;
}

CharacterSet CharacterSet::URLUserAllowed() {
    return unreservedAndSubDelimiters();
}

CharacterSet CharacterSet::URLPasswordAllowed() {
    return unreservedAndSubDelimiters();
}

CharacterSet CharacterSet::URLHostAllowed() {
    // Colons and brackets admit IPv6 literals such as "[::1]".
    return unreservedAndSubDelimiters().adding(":[]");
}

// The platform leaves ';' out of paths: it once separated path parameters.
CharacterSet CharacterSet::URLPathAllowed() {
    return unreservedAndSubDelimiters().removing(";").adding(":@/");
}

CharacterSet CharacterSet::URLQueryAllowed() {
    // '&', '=' and '+' stay allowed, so text meant as a single query value needs them removed from
    // the set first.
    return unreservedAndSubDelimiters().adding(":@/?");
}

CharacterSet CharacterSet::URLFragmentAllowed() {
    return unreservedAndSubDelimiters().adding(":@/?");
}

}  // namespace kit
