#pragma once

#include <string>

#include "foundation/Error.h"

namespace kit {

// Further codes of the platform's URL error domain that the HTTP client reports.
inline constexpr long kURLErrorUnknown = -1;
inline constexpr long kURLErrorBadURL = -1000;
inline constexpr long kURLErrorUnsupportedURL = -1002;
inline constexpr long kURLErrorCannotFindHost = -1003;
inline constexpr long kURLErrorNetworkConnectionLost = -1005;
inline constexpr long kURLErrorHTTPTooManyRedirects = -1007;
inline constexpr long kURLErrorCannotDecodeContentData = -1016;
inline constexpr long kURLErrorDataLengthExceedsMaximum = -1103;
// This client's own code: a redirect it does not follow (to another server, or one that
// would drop or could not re-send the request's body).
inline constexpr long kURLErrorRedirectRefused = -1150;

// User-info keys of the HTTP client's errors.
inline constexpr const char* kURLErrorFailingURLStringErrorKey = "NSErrorFailingURLStringKey";
inline constexpr const char* kDebugDescriptionErrorKey = "NSDebugDescription";

// Builds the errors of the URL error domain with the platform's texts. The failing URL is
// stored with its secrets redacted, so an error can be logged or shown as it is.
class NetworkError {
public:
    // `detail` is the transport's own explanation, kept for the log only.
    static Ref<Error> make(long code, const std::string& failingURL, const std::string& detail = {});
    static Ref<Error> cancelled(const std::string& failingURL);
    static std::string descriptionForCode(long code, const std::string& host);
};

}  // namespace kit
