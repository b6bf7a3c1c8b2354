/*
 * Finds the user's programs by walking /proc and reading the owner and executable link of each
 * process folder. Nothing is cached: each call takes a new look, and a process may end at any
 * moment, so an entry that can't be read is skipped instead of failing the call. The search by
 * path filters that same list.
 */
#include "services/RunningApplication.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kit {
namespace {

namespace fs = std::filesystem;

// The kernel marks the executable of a program whose file was replaced or removed.
constexpr std::string_view kDeletedSuffix = " (deleted)";

std::optional<pid_t> processIdentifierOfEntry(const std::string& name) {
    // Other entries of /proc, such as "self", are not numbers. Nine digits at most keep the value,
    // up to 999999999, within a 32-bit pid_t.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
}

}  // namespace

std::vector<Ref<RunningApplication>> RunningApplication::runningApplications() {
    std::vector<Ref<RunningApplication>> applications;
    const uid_t user = ::getuid();
    std::error_code code;
    // The error code forms keep this from throwing; a failure ends the walk with what was found so
    // far.
    for (fs::directory_iterator entry("/proc", code), end; !code && entry != end; entry.increment(code)) {
        const auto pid = processIdentifierOfEntry(entry->path().filename().string());
        if (!pid) {
            continue;
        }
        // The owner of a process's folder is the user it runs as.
        struct stat info {};
        if (::stat(entry->path().c_str(), &info) != 0 || info.st_uid != user) {
            continue;
        }
        // Ended processes not yet collected have no executable any more.
        std::error_code linkCode;
        std::string executable = fs::read_symlink(entry->path() / "exe", linkCode).string();
        if (linkCode || executable.empty()) {
            continue;
        }
        // "/usr/bin/tool (deleted)" becomes "/usr/bin/tool", so a program still matches its path
        // after an update replaced its file.
        if (executable.size() > kDeletedSuffix.size() && executable.ends_with(kDeletedSuffix)) {
            executable.resize(executable.size() - kDeletedSuffix.size());
        }
        applications.push_back(make<RunningApplication>(*pid, std::move(executable)));
    }
    return applications;
}

std::vector<Ref<RunningApplication>> RunningApplication::runningApplicationsWithExecutablePath(
    const std::string& path) {
    std::error_code code;
    // The kernel's links are already resolved, so the given path must be too before the two are
    // compared as text.
    const auto resolved = fs::canonical(path, code);
    if (code) {
        return {};
    }
    std::vector<Ref<RunningApplication>> matching;
    for (auto& application : runningApplications()) {
        if (application->executablePath() == resolved.string()) {
            matching.push_back(std::move(application));
        }
    }
    return matching;
}

}  // namespace kit
