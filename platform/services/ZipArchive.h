#pragma once

#include <filesystem>

#include "foundation/Error.h"

namespace kit {

// Zip archives written with minizip.
class ZipArchive {
public:
    // Writes a new archive of everything inside the folder: every file, symbolic link and
    // empty subfolder under its path relative to the folder, deflated at the default level,
    // with its permissions and modification time, without a password. The archive itself is
    // left out when it lies inside the folder. On failure no partial archive is left behind.
    static bool createWithContentsOfFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                                           Ref<Error>* error = nullptr);
};

}  // namespace kit
