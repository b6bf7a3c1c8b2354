#pragma once

#include <string>

#include "foundation/URL.h"

// Whether two addresses belong to the same server: the same scheme, host and port (a missing
// port counts as the scheme's default), letter case ignored in scheme and host. An API key
// may only go to, and only be taken from, the server that issued it.
namespace VantoraCommon {

bool isSameServer(const kit::URL& a, const kit::URL& b);
// Texts that are no URL, or have no host, are never the same server.
bool isSameServer(const std::string& a, const std::string& b);

}  // namespace VantoraCommon
