#include "Desktop/App/VNTFilesFromOtherPrograms.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// File systems whose "regular files" are the kernel's live state (the environment and memory
// of processes, device settings), not the user's files.
constexpr std::string_view kVirtualFileSystems[] = {"/proc", "/sys"};

bool liesIn(const std::string& path, std::string_view folder) {
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The path with every link and "." or ".." resolved; none when it names nothing.
std::optional<std::string> resolved(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        return std::nullopt;
    }
    return std::string(real.get());
}

}  // namespace

VNTFilesFromOtherPrograms::Taken VNTFilesFromOtherPrograms::take(const std::vector<std::string>& paths) {
    Taken taken;
    for (const auto& path : paths) {
        const auto real = resolved(path);
        if (!real) {
            continue;
        }
        bool virtualFile = false;
        for (const auto folder : kVirtualFileSystems) {
            virtualFile = virtualFile || liesIn(*real, folder);
        }
        struct stat info {};
        // lstat: the resolved path holds no link any more; one put there since is not followed.
        if (virtualFile || ::lstat(real->c_str(), &info) != 0) {
            continue;
        }
        if (S_ISREG(info.st_mode)) {
            taken.files.push_back(*real);
        } else if (S_ISDIR(info.st_mode)) {
            taken.folders.push_back(*real);
        }
    }
    return taken;
}
