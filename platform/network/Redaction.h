#pragma once

#include <string>
#include <string_view>

#include "foundation/URLRequest.h"

namespace kit {

// Hides secrets in texts that describe requests: every error text and log line that names a
// URL or a header goes through here, so an API key never reaches a log or a dialog.
class Redaction {
public:
    static constexpr std::string_view kRedacted = "<redacted>";

    // The text with the value of every "api_key" query parameter and the password of a URL's
    // user info replaced by "<redacted>". Works on a URL or on free text that contains one.
    static std::string url(std::string_view text);
    // The header's value, or "<redacted>" for the authorization headers.
    static std::string headerValue(std::string_view name, std::string_view value);
    // "POST https://host/path?api_key=<redacted> [Authorization: <redacted>, Accept: …]".
    static std::string request(const URLRequest& request);
};

}  // namespace kit
