#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "foundation/URL.h"

namespace kit {

enum class FileType { Regular, Directory, SymbolicLink, Other };

// What attributesOfItemAtPath reports about a file system item (a link itself, not its target).
struct FileAttributes {
    FileType type = FileType::Other;
    std::uint64_t size = 0;
    std::chrono::system_clock::time_point modificationDate;
    unsigned posixPermissions = 0;
};

// The user folders that URLsForDirectory finds.
enum class SearchPathDirectory { Caches, ApplicationSupport };

// File-system operations on paths. Failures answer false or none and, when an error pointer
// is given, store an error of the POSIX domain with errno as its code. Safe from any thread.
class FileManager : public Object {
public:
    static Ref<FileManager> defaultManager();

    // Follows links: a link to nothing does not exist.
    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    // Without intermediates a missing parent or an existing item fails; with them an
    // existing folder is success. Every folder made (the intermediates too) gets the
    // permissions reduced by the umask: 0700 keeps them the user's whatever the umask.
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, Ref<Error>* error = nullptr,
                               unsigned posixPermissions = 0777) const;
    // Removes a file, a link or a folder with everything in it.
    bool removeItemAtPath(const std::string& path, Ref<Error>* error = nullptr) const;
    // The names in a folder (without "." and ".."), sorted.
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path,
                                                                      Ref<Error>* error = nullptr) const;
    std::optional<FileAttributes> attributesOfItemAtPath(const std::string& path, Ref<Error>* error = nullptr) const;
    // Copies a file or a folder tree; an existing destination is not replaced (an error).
    bool copyItemAtPath(const std::string& source, const std::string& destination, Ref<Error>* error = nullptr) const;
    // Renames, or copies and removes across file systems; an existing destination is not
    // replaced (an error).
    bool moveItemAtPath(const std::string& source, const std::string& destination, Ref<Error>* error = nullptr) const;

    // $TMPDIR, or /tmp; read on every call.
    URL temporaryDirectory() const;
    // Caches: $XDG_CACHE_HOME or ~/.cache; application support: $XDG_DATA_HOME or
    // ~/.local/share. The variables are read on every call.
    std::vector<URL> URLsForDirectory(SearchPathDirectory directory) const;
};

}  // namespace kit
