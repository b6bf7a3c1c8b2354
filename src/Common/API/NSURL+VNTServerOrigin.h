#pragma once

#include <optional>
#include <string>

#include "foundation/URL.h"

// Whether two addresses belong to the same server: the same scheme, host and port (a missing
// port counts as the scheme's default), letter case ignored in scheme and host. An API key
// may only go to, and only be taken from, the server that issued it.
namespace VantoraCommon {

bool isSameServer(const kit::URL& a, const kit::URL& b);
// Texts that are no URL, or have no host, are never the same server.
bool isSameServer(const std::string& a, const std::string& b);
// The server of an address as one text, "scheme://host[:port]", in lower case and without
// the scheme's default port, so that two addresses of the same server give the same text;
// none for a text that is no URL with a host.
std::optional<std::string> serverOrigin(const std::string& address);

}  // namespace VantoraCommon
