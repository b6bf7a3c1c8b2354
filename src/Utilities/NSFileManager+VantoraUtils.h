#pragma once

#include <functional>
#include <string>

#include "foundation/FileManager.h"
#include "foundation/Range.h"
#include "foundation/URL.h"

// Temporary folders, folder upkeep and the copy of one byte range of a file (the parts of a
// chunked upload). Failures go to the error pointer when one is given.
namespace VantoraUtils {

// A new folder named by a fresh UUID in the system's temporary folder.
kit::URL createTempDirectory(kit::FileManager& files, kit::Ref<kit::Error>* error);
// A new folder named by a fresh UUID inside the given one, without intermediate folders,
// readable by this user only. Its URL is answered whether or not the creation succeeded.
kit::URL createTempDirectoryAtURL(kit::FileManager& files, const kit::URL& folder, kit::Ref<kit::Error>* error);
// Makes a UUID folder, runs the block with its path, then removes the folder with whatever is
// in it. When the folder cannot be made the block does not run.
void tempDirectory(kit::FileManager& files, const std::function<void(const std::string& path)>& block,
                   kit::Ref<kit::Error>* error);
// Writes the bytes of the range of the source into a new destination file (replacing one
// that is there), streaming through a bounded buffer. A source that cannot be opened or
// read, or a destination that cannot be written, fails the copy and leaves no part behind.
bool copyItemAtPath(kit::FileManager& files, const std::string& source, const std::string& destination,
                    kit::Range range, kit::Ref<kit::Error>* error);
// The client's folders and the files that hold what it keeps (the account, the logs) are the
// user's alone, whatever the umask: they name the server, the user and the user's files.
inline constexpr unsigned kPrivateFolderPermissions = 0700;
inline constexpr unsigned kPrivateFilePermissions = 0600;

// Creates a folder when nothing is at the path, with the user's permissions alone (the
// intermediates too); an existing file or folder is left alone.
bool createDirectoryIfNeededAtPath(kit::FileManager& files, const std::string& path, bool withIntermediateDirectories,
                                   kit::Ref<kit::Error>* error);
// Removes every entry of the folder, keeping the folder; a failed removal does not stop the
// others and the last failure is reported. No link is followed: a link at the path is
// refused (ELOOP or ENOTDIR) and a link inside the folder is removed as itself.
bool cleanupDirectoryAtPath(kit::FileManager& files, const std::string& path, kit::Ref<kit::Error>* error);

}  // namespace VantoraUtils
