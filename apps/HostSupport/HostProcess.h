#pragma once

#include <optional>
#include <string>

// What every host program sets up before it makes the client's objects.
namespace HostProcess {

// Keeps the API key in memory for this run when asked, trusts the certificates of `caFile` too
// when one is given, and makes the program's own folder the main bundle under `bundleIdentifier`.
// Answers none on success, else what went wrong.
std::optional<std::string> prepare(bool memoryKeychain, const std::string& caFile, const std::string& bundleIdentifier);

}  // namespace HostProcess
