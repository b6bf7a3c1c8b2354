#pragma once

#include <filesystem>

#include "foundation/CheckedFile.h"
#include "foundation/Error.h"

namespace kit {

// Zip archives written with minizip.
class ZipArchive {
public:
    // Writes a new archive of everything inside the folder: every file, symbolic link and
    // empty subfolder under its path relative to the folder, deflated at the default level,
    // with its permissions and modification time, without a password. The archive itself is
    // left out when it lies inside the folder. On failure no partial archive is left behind.
    //
    // The folder is walked from its descriptor: each entry is opened from its own folder's
    // descriptor without following a link, and read only while it is what the walk found
    // there. A link inside is kept as a link and never followed, neither out of the folder nor
    // within it; an entry replaced during the walk fails the archive.
    static bool createWithContentsOfFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                                           Ref<Error>* error = nullptr);
    // The same for a folder checked when someone agreed to have it read: it is zipped only while
    // its path still names that folder (CheckedFile::reopen).
    static bool createWithContentsOfFolder(const CheckedFile& folder, const std::filesystem::path& archive,
                                           Ref<Error>* error = nullptr);
};

}  // namespace kit
