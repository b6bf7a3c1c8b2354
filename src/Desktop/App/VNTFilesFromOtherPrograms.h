#pragma once

#include <string>
#include <vector>

#include "foundation/URL.h"

// What the client takes of the paths another program names for upload (over the session bus,
// in a second start, in a URL of the application's scheme or from the share sheet). Each path
// has its links resolved and is kept only when what it reaches is a regular file or a folder
// outside the system's virtual file systems (/proc, /sys); devices, FIFOs, sockets, missing
// paths and dangling links are dropped, so that an upload never reads a live system file or
// blocks on a pipe.
//
// What is kept is opened and checked at once (kit::CheckedFile): the URL of each stands for
// that file, so the upload reads it or nothing, even when the path is swapped for a link, a
// pipe or another file while the user is asked. The URL's path is what the user is shown: the
// path as named, with the folders above it resolved, so that a link keeps its own name. A
// file or folder named twice, directly or through links, is taken once, under its first name.
class VNTFilesFromOtherPrograms {
public:
    struct Taken {
        std::vector<kit::URL> files;
        std::vector<kit::URL> folders;
    };

    static Taken take(const std::vector<std::string>& paths);
    // How a taken file or folder is named to the user: its path, and for a link the path that
    // is read.
    static std::string description(const kit::URL& url);
};
