/*
 * Turns an errno value into a POSIX-domain error with readable texts.
 */
#include "foundation/POSIXError.h"

#include <cstring>
#include <string>

namespace kit {

Ref<Error> makePOSIXError(int code, std::string_view action, std::string_view path) {
    char buffer[256];
    // This needs the strerror_r variant that returns the text, which may lie outside buffer. For
    // ENOENT the reason typically becomes "No such file or directory.".
    std::string reason = ::strerror_r(code, buffer, sizeof buffer);
    reason += ".";
    std::string description = "Could not " + std::string(action) + " “" + std::string(path) + "”. " + reason;
    return Error::make(kPOSIXErrorDomain, code,
                       {{kLocalizedDescriptionKey, description},
                        {kLocalizedFailureReasonErrorKey, reason},
                        {kFilePathErrorKey, std::string(path)}});
}

}  // namespace kit
