#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/Error.h"

// What every host program sets up before it makes the client's objects.
namespace HostProcess {

// Keeps the API key in memory for this run when asked (otherwise in the desktop's keychain,
// telling once on standard error when no Secret Service keeps it), trusts the certificates
// of `caFile` too when one is given, makes the folder of its resources (resourceFolder) the
// main bundle under `bundleIdentifier`, with the version of the program's build as the
// bundle's version, and registers the interface files of its resource
// bundles. Answers none on success, else what went wrong.
std::optional<std::string> prepare(bool memoryKeychain, const std::string& caFile, const std::string& bundleIdentifier);

// Where the resource bundles of a program in the folder are: the install's share/vantora
// beside its bin/ when there is one, else the program's own folder (a build tree).
std::filesystem::path resourceFolder(const std::filesystem::path& programFolder);

// The text a program prints for a failure: the nearest reason in the error's chain, as the
// interface's error label shows it, else the nearest description.
std::string reason(const kit::Ref<kit::Error>& error);

// Ends the program with the status once the log and the standard streams are written out.
// Everything the user asked for is done and told by then; work still winding down on worker
// threads (a failed upload's last steps, a permission check) must neither hold the exit nor
// meet objects that static destruction already took down.
[[noreturn]] void exitNow(int status);

}  // namespace HostProcess
