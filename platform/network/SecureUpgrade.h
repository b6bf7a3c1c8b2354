#pragma once

#include <optional>

#include "foundation/URL.h"

namespace kit {

// A server that moves plain requests to HTTPS stays the same server only when it moves them
// to its own host, on the standard HTTPS port or on the port the address names itself. Any
// other move (another host, another port) leads to another server, which gets neither the
// request's credentials nor its body.
class SecureUpgrade {
public:
    // Whether `to` is the same-host move of the plain address `from` to HTTPS.
    static bool isSameHostUpgrade(const URL& from, const URL& to);
    // The address moved to the scheme and port of `answeredFrom`, its path and query kept,
    // when `answeredFrom` is the same-host move of it to HTTPS; none otherwise.
    static std::optional<URL> upgradedAddress(const URL& address, const URL& answeredFrom);
};

}  // namespace kit
