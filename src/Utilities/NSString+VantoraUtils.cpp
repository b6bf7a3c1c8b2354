/*
 * Checks, joins, trims and takes apart UTF-8 text. Trimming and case-insensitive prefixes work on
 * Unicode characters through ICU, while scheme names are compared after lowering single bytes. The
 * URL helpers parse with kit::URL first and then check the original spelling for "://", since a
 * parsed scheme alone does not prove it is there. The one shared state is the compiled e-mail
 * pattern.
 */
#include "Utilities/NSString+VantoraUtils.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "foundation/ByteCountFormatter.h"
#include "foundation/URL.h"
#include "Utilities/NSURL+VantoraUtils.h"

namespace VantoraUtils {

namespace {

// Tab to carriage return and U+0085 are control characters by category, so the category test below
// would miss them. The no-break space U+00A0 is a space separator and counts as white space.
bool isWhiteSpaceOrLineBreak(UChar32 c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) {
        return true;
    }
    auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string lowercasedASCII(std::string text) {
    // Taking each byte as unsigned char matters: std::tolower is undefined for the negative values
    // that bytes above 0x7F can have as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The pattern of an e-mail address, as the client has always stored it; "&amp;" inside the
// local-part classes makes ';' (and '&', 'a', 'm', 'p') allowed there.
constexpr const char* kEmailPattern =
    R"EMAIL((?:[a-z0-9!#$%\&amp;'*+/=?\^_`{|}~-]+(?:\.[a-z0-9!#$%\&amp;'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))EMAIL";

// Compiled once and shared; each match uses a matcher of its own.
const icu::RegexPattern* emailPattern() {
    static std::once_flag once;
    static std::unique_ptr<icu::RegexPattern> pattern;
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(kEmailPattern), UREGEX_CASE_INSENSITIVE,
                                                 parseError, status));
        // A failed compile leaves the pattern null for the rest of the run, as call_once does not
        // repeat it; isValidEmail then answers false for every text.
        if (U_FAILURE(status)) {
            pattern.reset();
        }
    });
    return pattern.get();
}

}  // namespace

std::string space() {
    return " ";
}

std::string lineBreak() {
    return "\n";
}

std::string slash() {
    return "/";
}

bool isNullOrEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

bool isNullOrEmpty(const std::string& text) {
    return text.empty();
}

bool isNullOrEmpty(const char* text) {
    return !text || *text == '\0';
}

bool isNullOrEmpty(const nlohmann::json& value) {
    // The type is tested before get_ref, which throws on a value that is not a string. Numbers,
    // false and even empty arrays or objects are not empty here.
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

std::string stringWithEmptyStringIfNull(const std::optional<std::string>& text) {
    return isNullOrEmpty(text) ? std::string() : *text;
}

std::optional<std::string> stringWithString(const std::optional<std::string>& a,
                                            const std::optional<std::string>& separator,
                                            const std::optional<std::string>& b) {
    if (a && b) {
        // An empty text still brings in the separator: "" and "b" with "," give ",b".
        return *a + separator.value_or("") + *b;
    }
    return a ? a : b;
}

std::string stringWithFileSize(std::int64_t bytes) {
    return kit::ByteCountFormatter::stringFromByteCount(bytes);
}

// Moves inward from both ends one code point at a time, then cuts once. For "  a " start becomes 2
// and end goes from 4 to 3, leaving "a".
std::string cleanedStringWithString(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        // Malformed UTF-8 gives a negative c and ends the trimming, so broken bytes are kept in
        // the result.
        if (c < 0 || !isWhiteSpaceOrLineBreak(c)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    // When the text is all white space, start has already reached the end, so this loop is skipped
    // and the result is empty. Passing start to U8_PREV keeps it from reading back past the
    // trimmed part.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isWhiteSpaceOrLineBreak(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::optional<std::string> stringWithScheme(const std::optional<std::string>& scheme,
                                            const std::optional<std::string>& address) {
    if (isNullOrEmpty(address) || isNullOrEmpty(scheme)) {
        return std::nullopt;
    }
    return *scheme + "://" + *address;
}

std::string stringByTrimmingWhitespaces(const std::string& text) {
    return cleanedStringWithString(text);
}

bool hasPrefix(const std::string& text, const std::string& prefix, bool caseInsensitive) {
    // Both comparisons below would accept an empty prefix, so it is ruled out first.
    if (prefix.empty()) {
        return false;
    }
    if (!caseInsensitive) {
        // A text shorter than the prefix compares as unequal, so no length check is needed.
        return text.compare(0, prefix.size(), prefix) == 0;
    }
    // Both sides are folded before comparing because folding can change the length: "Straße"
    // becomes "strasse" and so starts with "STRASS".
    icu::UnicodeString foldedText = icu::UnicodeString::fromUTF8(text);
    icu::UnicodeString foldedPrefix = icu::UnicodeString::fromUTF8(prefix);
    foldedText.foldCase();
    foldedPrefix.foldCase();
    return foldedPrefix.length() > 0 && foldedText.startsWith(foldedPrefix);
}

bool isHTTPscheme(const std::string& text) {
    return lowercasedASCII(text) == "http";
}

bool isHTTPSscheme(const std::string& text) {
    return lowercasedASCII(text) == "https";
}

std::optional<std::string> URLScheme(const std::string& text) {
    auto url = kit::URL::URLWithString(text);
    if (!url) {
        return std::nullopt;
    }
    // A text like "mailto:x" may parse as a URL, but lacks "://" and so gives no scheme.
    return schemeValidated(*url);
}

bool isHTTPurl(const std::string& text) {
    auto scheme = URLScheme(text);
    // The scheme must equal "http" exactly, so an https URL answers false.
    return scheme && lowercasedASCII(*scheme) == "http";
}

std::string stringByAppendingURLPath(const std::string& text, const std::string& path) {
    // An empty text also gets the slash, so "" and "b" give "/b". The path is added as it is,
    // including a leading slash of its own.
    bool endsWithSlash = !text.empty() && text.back() == '/';
    return text + (endsWithSlash ? "" : "/") + path;
}

std::string stringByRemovingURLScheme(const std::string& text) {
    auto url = kit::URL::URLWithString(text);
    if (!url || !url->scheme()) {
        return text;
    }
    std::string prefix = *url->scheme() + "://";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        return text;
    }
    return text.substr(prefix.size());
}

bool isValidEmail(const std::string& text) {
    const icu::RegexPattern* pattern = emailPattern();
    if (!pattern) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so the string is declared first and
    // outlives it.
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status)) {
        return false;
    }
    // matches() needs the whole input to fit, unlike find(). An error while matching counts as not
    // valid.
    bool matches = matcher->matches(status);
    return U_SUCCESS(status) && matches;
}

}  // namespace VantoraUtils
