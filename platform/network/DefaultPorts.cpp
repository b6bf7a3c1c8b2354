#include "network/DefaultPorts.h"

#include <atomic>

#include "network/ASCIICase.h"

namespace kit {
namespace {

constexpr int kStandardHTTPPort = 80;
constexpr int kStandardHTTPSPort = 443;

std::atomic<int>& httpPort() {
    static std::atomic<int> port{kStandardHTTPPort};
    return port;
}

std::atomic<int>& httpsPort() {
    static std::atomic<int> port{kStandardHTTPSPort};
    return port;
}

std::atomic<int>* portOf(std::string_view scheme) {
    if (equalsIgnoringASCIICase(scheme, "http")) {
        return &httpPort();
    }
    if (equalsIgnoringASCIICase(scheme, "https")) {
        return &httpsPort();
    }
    return nullptr;
}

}  // namespace

int DefaultPorts::forScheme(std::string_view scheme) {
    auto* port = portOf(scheme);
    return port ? port->load() : 0;
}

void DefaultPorts::setForScheme(std::string_view scheme, int port) {
    if (auto* stored = portOf(scheme)) {
        *stored = port;
    }
}

void DefaultPorts::reset() {
    httpPort() = kStandardHTTPPort;
    httpsPort() = kStandardHTTPSPort;
}

}  // namespace kit
