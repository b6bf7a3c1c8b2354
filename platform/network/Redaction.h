#pragma once

#include <string>
#include <string_view>

#include "foundation/Error.h"
#include "foundation/URLRequest.h"

namespace kit {

// Hides secrets in texts: every log line, every error of a request and every text that names
// a URL or a header goes through here, so an API key never reaches a log, a dialog or the
// support mail. The one scrubber of the program. Thread-safe.
class Redaction {
public:
    static constexpr std::string_view kRedacted = "<redacted>";

    // A secret (an API key) to hide wherever it appears, from now on for the whole process;
    // the empty text is ignored.
    static void registerSecret(const std::string& secret);
    // The text with every registered secret, the value of every "api_key" parameter and the
    // password of a URL's user info replaced by "<redacted>". Works on a URL or on free
    // text that contains one, such as a server's error text echoing the request.
    static std::string url(std::string_view text);
    // The error itself when none of its texts (nor those of the errors under it) holds a
    // secret; otherwise a copy with the secrets hidden.
    static Ref<Error> error(const Ref<Error>& error);
    // The header's value, or "<redacted>" for the authorization headers.
    static std::string headerValue(std::string_view name, std::string_view value);
    // "POST https://host/path?api_key=<redacted> [Authorization: <redacted>, Accept: …]".
    static std::string request(const URLRequest& request);
};

}  // namespace kit
