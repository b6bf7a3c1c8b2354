#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// Points HOME, the XDG folders and TMPDIR at a fresh temporary folder for the lifetime of
// the object, then restores the variables and removes the folder.
class ScopedTemporaryHome {
public:
    ScopedTemporaryHome();
    ~ScopedTemporaryHome();
    ScopedTemporaryHome(const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator=(const ScopedTemporaryHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path dataHome() const { return root_ / "data"; }
    std::filesystem::path configHome() const { return root_ / "config"; }
    std::filesystem::path cacheHome() const { return root_ / "cache"; }
    std::filesystem::path temporary() const { return root_ / "tmp"; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};
