#pragma once

#include <map>
#include <string>

namespace testserver {

// The parameters of a URL query read the way HTML forms send them: "+" is a space and "%XX"
// a byte, so a client that leaves "+" bare in a value loses it, as it would on many servers.
std::multimap<std::string, std::string> formQueryParameters(const std::string& query);

}  // namespace testserver
