#pragma once

#include <string_view>

namespace kit {

// The port a connection goes to when its URL names none: 80 for "http" and 443 for "https"
// unless changed for the whole process. Tests change them to stand a local server in for a
// server on the standard ports; the HTTP client, the reachability probes and the
// same-server checks all read them here.
class DefaultPorts {
public:
    // The scheme's port (letter case ignored); 0 for a scheme other than "http" and "https".
    static int forScheme(std::string_view scheme);
    static void setForScheme(std::string_view scheme, int port);
    // Back to 80 and 443.
    static void reset();
};

}  // namespace kit
