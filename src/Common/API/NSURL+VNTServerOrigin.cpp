/*
 * Compares server addresses and builds their canonical text from the same parts: lowercased
 * scheme, lowercased host and effective port. The text overload parses both addresses first and
 * then hands over to the URL overload.
 */
#include "Common/API/NSURL+VNTServerOrigin.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "network/DefaultPorts.h"

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Expects a lowercased scheme. An unknown scheme without a port gives none, and two such results
// compare as equal.
std::optional<int> effectivePort(const kit::URL& url, const std::string& scheme) {
    if (url.port()) {
        return url.port();
    }
    if (int port = kit::DefaultPorts::forScheme(scheme); port > 0) {
        return port;
    }
    return std::nullopt;
}

}  // namespace

namespace VantoraCommon {

bool isSameServer(const kit::URL& a, const kit::URL& b) {
    if (!a.scheme() || !b.scheme() || !a.host() || !b.host()) {
        return false;
    }
    const auto schemeA = lowercased(*a.scheme());
    const auto schemeB = lowercased(*b.scheme());
    return schemeA == schemeB && lowercased(*a.host()) == lowercased(*b.host()) &&
           effectivePort(a, schemeA) == effectivePort(b, schemeB);
}

std::optional<std::string> serverOrigin(const std::string& address) {
    auto url = kit::URL::URLWithString(address);
    if (!url || !url->scheme() || !url->host()) {
        return std::nullopt;
    }
    const auto scheme = lowercased(*url->scheme());
    auto origin = scheme + "://" + lowercased(*url->host());
    // The port is added just when it differs from the default: HTTPS on 443 gives no suffix, on
    // 8443 it gives ":8443".
    if (auto port = effectivePort(*url, scheme); port && *port != kit::DefaultPorts::forScheme(scheme)) {
        origin += ":" + std::to_string(*port);
    }
    return origin;
}

bool isSameServer(const std::string& a, const std::string& b) {
    auto urlA = kit::URL::URLWithString(a);
    auto urlB = kit::URL::URLWithString(b);
    return urlA && urlB && isSameServer(*urlA, *urlB);
}

}  // namespace VantoraCommon
