#include "network/SecureUpgrade.h"

#include "network/ASCIICase.h"
#include "network/DefaultPorts.h"

namespace kit {
namespace {

constexpr const char* kPlainScheme = "http";
constexpr const char* kSecureScheme = "https";

bool hasScheme(const URL& url, const char* scheme) {
    return url.scheme() && equalsIgnoringASCIICase(*url.scheme(), scheme);
}

}  // namespace

bool SecureUpgrade::isSameHostUpgrade(const URL& from, const URL& to) {
    const auto fromHost = from.host();
    const auto toHost = to.host();
    if (!hasScheme(from, kPlainScheme) || !hasScheme(to, kSecureScheme) || !fromHost || !toHost ||
        !equalsIgnoringASCIICase(*fromHost, *toHost)) {
        return false;
    }
    const int port = to.port().value_or(DefaultPorts::forScheme(kSecureScheme));
    return port == DefaultPorts::forScheme(kSecureScheme) || (from.port() && port == *from.port());
}

std::optional<URL> SecureUpgrade::upgradedAddress(const URL& address, const URL& answeredFrom) {
    if (!isSameHostUpgrade(address, answeredFrom)) {
        return std::nullopt;
    }
    auto components = URLComponents::componentsWithURL(address);
    components.setScheme(std::string(kSecureScheme));
    const int port = answeredFrom.port().value_or(DefaultPorts::forScheme(kSecureScheme));
    components.setPort(port == DefaultPorts::forScheme(kSecureScheme) ? std::nullopt : std::optional<int>(port));
    return components.URL();
}

}  // namespace kit
