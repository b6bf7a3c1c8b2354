/*
 * Builds errors of the URL domain from a code, a failing URL and an optional transport detail.
 * make() redacts the URL first and derives everything else from the redacted form, so the host
 * named in a description comes from the same text that is stored. cancelled() is a shorthand that
 * goes through the same path.
 */
#include "network/NetworkError.h"

#include "network/Redaction.h"

namespace kit {
namespace {

// The host part of a URL text, for the texts that name the server.
std::string hostOf(const std::string& url) {
    // A text without a scheme is read from its start, so "example.com/a" still gives
    // "example.com".
    auto start = url.find("://");
    start = (start == std::string::npos) ? 0 : start + 3;
    auto end = url.find_first_of("/?#", start);
    auto authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops the user name and password; the last '@' is the one that precedes the host.
    if (auto at = authority.rfind('@'); at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    // An IPv6 host contains colons, so it is cut at its bracket and not at the first colon:
    // "[::1]:8080" gives "::1".
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        return authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    // Cuts off the port: "example.com:8080" gives "example.com".
    return authority.substr(0, authority.find(':'));
}

}  // namespace

// The host matters only for the untrusted-certificate text; every other code ignores it.
std::string NetworkError::descriptionForCode(long code, const std::string& host) {
    switch (code) {
        case kURLErrorCancelled:
            return "cancelled";
        case kURLErrorTimedOut:
            return "The request timed out.";
        case kURLErrorCannotFindHost:
            return "A server with the specified hostname could not be found.";
        case kURLErrorCannotConnectToHost:
            return "Could not connect to the server.";
        case kURLErrorNetworkConnectionLost:
            return "The network connection was lost.";
        case kURLErrorSecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be made.";
        case kURLErrorServerCertificateUntrusted:
            return "The certificate for this server is invalid. You might be connecting to a server that is "
                   "pretending to be “" +
                   host + "” which could put your confidential information at risk.";
        case kURLErrorBadServerResponse:
            return "The server returned an invalid response.";
        case kURLErrorBadURL:
            return "bad URL";
        case kURLErrorUnsupportedURL:
            return "unsupported URL";
        case kURLErrorHTTPTooManyRedirects:
            return "too many HTTP redirects";
        case kURLErrorCannotDecodeContentData:
            return "cannot decode raw data";
        case kURLErrorDataLengthExceedsMaximum:
            return "The server's answer is larger than this client accepts.";
        case kURLErrorRedirectRefused:
            return "The server sent the request on to another address, which this client does not follow.";
        // Codes without a text of their own, kURLErrorUnknown among them, end here.
        default:
            return "An unknown error occurred.";
    }
}

Ref<Error> NetworkError::make(long code, const std::string& failingURL, const std::string& detail) {
    auto safeURL = Redaction::url(failingURL);
    Error::UserInfo info{
        {kLocalizedDescriptionKey, descriptionForCode(code, hostOf(safeURL))},
        {kURLErrorFailingURLStringErrorKey, safeURL},
    };
    // The detail may quote the URL, so it is redacted too; an empty one leaves the key out.
    if (!detail.empty()) {
        info.emplace(kDebugDescriptionErrorKey, Redaction::url(detail));
    }
    return Error::make(kURLErrorDomain, code, std::move(info));
}

Ref<Error> NetworkError::cancelled(const std::string& failingURL) { return make(kURLErrorCancelled, failingURL); }

}  // namespace kit
