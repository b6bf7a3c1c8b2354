#pragma once

#include <string>
#include <vector>

// What the client takes of the paths another program names for upload (over the session bus,
// in a second start or in a URL of the application's scheme): each path with its links
// resolved, kept only when the resolved path is a regular file or a folder outside the
// system's virtual file systems (/proc, /sys). Devices, FIFOs, sockets, missing paths and
// dangling links are dropped, so that an upload never reads a live system file or blocks on
// a pipe. Answers the resolved paths, in the order named.
class VNTFilesFromOtherPrograms {
public:
    struct Taken {
        std::vector<std::string> files;
        std::vector<std::string> folders;
    };

    static Taken take(const std::vector<std::string>& paths);
};
