#include "Desktop/App/VNTFilesFromOtherPrograms.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/CheckedFile.h"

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

// The path the user is shown for a named path that resolved to `real`: for a link, the link's
// own name in its resolved folder; otherwise the resolved path.
std::string shownPath(const std::string& named, const std::string& real) {
    const std::filesystem::path path(named);
    const auto name = path.filename();
    std::error_code error;
    if (name.empty() || name == "." || name == ".." || !std::filesystem::is_symlink(path, error)) {
        return real;
    }
    const auto folder = resolved(path.has_parent_path() ? path.parent_path().string() : ".");
    return folder ? (std::filesystem::path(*folder) / name).string() : real;
}

}  // namespace

VNTFilesFromOtherPrograms::Taken VNTFilesFromOtherPrograms::take(const std::vector<std::string>& paths) {
    Taken taken;
    std::vector<std::shared_ptr<const kit::CheckedFile>> seen;
    for (const auto& path : paths) {
        const auto real = resolved(path);
        if (!real || std::any_of(std::begin(kVirtualFileSystems), std::end(kVirtualFileSystems),
                                 [&](std::string_view folder) { return liesIn(*real, folder); })) {
            continue;
        }
        // Opened without following a link: a link put at the resolved path since is refused.
        auto checked = kit::CheckedFile::check(*real);
        if (!checked) {
            continue;
        }
        auto file = std::make_shared<const kit::CheckedFile>(std::move(*checked));
        if (std::any_of(seen.begin(), seen.end(), [&](const auto& other) { return other->isSameFileAs(*file); })) {
            continue;
        }
        seen.push_back(file);
        const bool folder = file->isFolder();
        auto url = kit::CheckedFile::fileURL(std::move(file), shownPath(path, *real));
        (folder ? taken.folders : taken.files).push_back(std::move(url));
    }
    return taken;
}

std::string VNTFilesFromOtherPrograms::description(const kit::URL& url) {
    const auto shown = url.path();
    const auto checked = kit::CheckedFile::ofURL(url);
    return checked && checked->path() != shown ? shown + " (a link to " + checked->path() + ")" : shown;
}
