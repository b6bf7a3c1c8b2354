#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Text helpers used throughout the client. Texts are UTF-8; "white space" is Unicode white
// space and line breaks.
namespace VantoraUtils {

std::string space();
std::string lineBreak();
std::string slash();

// True for a missing text, JSON null and an empty text (a text of one space is not empty).
bool isNullOrEmpty(const std::optional<std::string>& text);
bool isNullOrEmpty(const std::string& text);
bool isNullOrEmpty(const char* text);
bool isNullOrEmpty(const nlohmann::json& value);
std::string stringWithEmptyStringIfNull(const std::optional<std::string>& text);
// a, the separator (when given) and b when both are present; else whichever is present (an
// empty text counts as present).
std::optional<std::string> stringWithString(const std::optional<std::string>& a,
                                            const std::optional<std::string>& separator,
                                            const std::optional<std::string>& b);
std::string stringWithFileSize(std::int64_t bytes);
std::string cleanedStringWithString(const std::string& text);
// "<scheme>://<address>"; none when either is missing or empty.
std::optional<std::string> stringWithScheme(const std::optional<std::string>& scheme,
                                            const std::optional<std::string>& address);

std::string stringByTrimmingWhitespaces(const std::string& text);
// Case-insensitive: the text starts with the prefix, letter case folded; an empty prefix
// never matches, in either mode.
bool hasPrefix(const std::string& text, const std::string& prefix, bool caseInsensitive);
bool isHTTPscheme(const std::string& text);
bool isHTTPSscheme(const std::string& text);
// The scheme of the text read as a URL, only when the text starts with it and "://".
std::optional<std::string> URLScheme(const std::string& text);
bool isHTTPurl(const std::string& text);
// The text, a "/" unless it ends with one, and the path.
std::string stringByAppendingURLPath(const std::string& text, const std::string& path);
// The text after "<scheme>://", or the text unchanged when it does not start so.
std::string stringByRemovingURLScheme(const std::string& text);
// The whole text matches the e-mail pattern, letter case ignored.
bool isValidEmail(const std::string& text);

}  // namespace VantoraUtils
