#pragma once

#include <optional>
#include <string>

#include "foundation/URL.h"

// The maker's reverse-domain prefix: the application group, the keychain item of the API
// key and the launch-at-login helper are named after it.
inline constexpr const char* kVNTMakerPrefix = "com.vantora";
// The group whose shared folder the Mail extension and the desktop application share.
inline constexpr const char* kVNTApplicationGroupIdentifier = "group.com.vantora";

// Where the client's files live. On Linux the application folder lies in $XDG_DATA_HOME
// (named after the target bundle's identifier), the shared folder of the application group
// is a folder of its own there (named after the group), caches lie in $XDG_CACHE_HOME and
// temporary files in the program's own folder in $TMPDIR. Every location is computed on each
// call; only applicationDirectory creates its folder.
namespace Path {

// The application group of this process; an empty identifier means the process belongs to
// none, and then every shared location is none. kVNTApplicationGroupIdentifier by default.
void setApplicationGroupIdentifier(std::string identifier);
std::string applicationGroupIdentifier();

// The application folder, created when missing; the process ends when it cannot be made.
kit::URL applicationDirectory();
std::optional<kit::URL> sharedDirectory();
std::optional<kit::URL> sharedCachesDirectory();   // "Cache" in the shared folder
kit::URL preferencesDirectory();                    // "preferences" in the application folder
kit::URL accountDirectory();                        // "account" in the application folder (older versions)
std::optional<kit::URL> accountSharedDirectory();   // "account" in the shared folder
std::optional<kit::URL> pickerTempDirectory();      // "picker" in the temporary folder
std::optional<kit::URL> uploadSharedTempDirectory();  // "upload" in the shared folder
kit::URL apiCacheDirectory();                       // "api" in the caches folder
std::optional<kit::URL> apiCacheSharedDirectory();  // "api" in "Cache" in the shared folder
std::optional<kit::URL> logsSharedDirectory();      // "logs" in the shared folder
std::optional<kit::URL> applicationLogsSharedDirectory();  // "application" in "logs"
std::optional<kit::URL> extensionLogsSharedDirectory();    // "extension" in "logs"
std::optional<kit::URL> verboseLogsMarker();                // "verbose" in "logs"

}  // namespace Path
