/*
 * Saves five variables, makes one subfolder for each and sets the variable to it; the destructor
 * puts the variables back before it deletes the folder, so they do not name one that is gone.
 */
#include "ScopedTemporaryHome.h"

#include <cstdlib>
#include <system_error>

namespace {

const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR"};

}  // namespace

ScopedTemporaryHome::ScopedTemporaryHome() {
    // Must come before TMPDIR is changed, since temp_directory_path() reads it; mkdtemp then
    // replaces the six X in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "vnt-home-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
        root_ = made;
    }
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    const std::pair<const char*, std::filesystem::path> folders[] = {
        {"HOME", home()}, {"XDG_DATA_HOME", dataHome()}, {"XDG_CONFIG_HOME", configHome()},
        {"XDG_CACHE_HOME", cacheHome()}, {"TMPDIR", temporary()}};
    for (const auto& [name, path] : folders) {
        std::filesystem::create_directories(path);
        setenv(name, path.c_str(), 1);
    }
}

ScopedTemporaryHome::~ScopedTemporaryHome() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::error_code ec;
    if (!root_.empty()) {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(root_, ec);
    }
}
