/*
 * Lists an open folder through a directory stream, saving errno around cleanup so that the caller
 * sees the failure that mattered.
 */
#include "foundation/FolderNames.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace kit {

std::optional<std::vector<std::string>> namesInFolder(int folder) {
    const int listed = ::dup(folder);
    DIR* opened = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!opened) {
        // Saved because close may overwrite errno; when dup itself failed there is no duplicate to
        // close.
        const int code = errno;
        if (listed >= 0) {
            ::close(listed);
        }
        errno = code;
        return std::nullopt;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opened, &::closedir);
    // The duplicate shares its position with the caller's descriptor.
    ::rewinddir(listing.get());
    std::vector<std::string> names;
    while (true) {
        // readdir returns null both at the end and on failure, so only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (!entry) {
            if (const int code = errno; code != 0) {
                listing.reset();
                errno = code;
                return std::nullopt;
            }
            break;
        }
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kit
