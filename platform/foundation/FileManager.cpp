/*
 * Does file-system work on paths through POSIX calls, with std::filesystem for copying and
 * removing whole trees. The manager has no fields of its own, so each operation stands alone;
 * failures go through fail, which turns an errno value into the caller's optional error. Existence
 * is tested in two ways: the public test follows links, while the local exists looks at the link
 * itself, so copying, moving and removing treat a dangling link as an item. Moving falls back in
 * steps, from an atomic rename to a checked one and, across file systems, to copying and then
 * removing.
 */
#include "foundation/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "foundation/POSIXError.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

// Always false, so a failing operation can return the call itself. The code is passed in as a
// value, which reads errno before anything here can change it.
bool fail(Ref<Error>* error, int code, std::string_view action, std::string_view path) {
    if (error) {
        *error = makePOSIXError(code, action, path);
    }
    return false;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) {
        return home;
    }
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
        // pw_dir points into the local buffer, so it is copied into the result before the buffer
        // goes away.
        return found->pw_dir;
    }
    return "/";
}

// An XDG base folder; relative values are invalid and ignored, as the XDG rules say.
std::string xdgFolder(const char* variable, const char* fallbackBelowHome) {
    std::string value = environment(variable);
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    return homeFolder() + "/" + fallbackBelowHome;
}

// Any failure of lstat counts as absent, not just a missing item.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

Ref<FileManager> FileManager::defaultManager() {
    // Never destroyed: a worker may still use it while the process exits.
    static const auto* manager = new Ref<FileManager>(make<FileManager>());
    return *manager;
}

// isDirectory is written only when something exists, so callers set it beforehand.
bool FileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    if (isDirectory) {
        *isDirectory = S_ISDIR(info.st_mode);
    }
    return true;
}

bool FileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, Ref<Error>* error,
                                        unsigned posixPermissions) const {
    if (withIntermediateDirectories) {
        bool isDirectory = false;
        if (fileExistsAtPath(path, &isDirectory)) {
            return isDirectory || fail(error, EEXIST, "create the folder", path);
        }
        fs::path parent = fs::path(path).lexically_normal().parent_path();
        // Stops the recursion at the top: a bare name has an empty parent and "/" is its own
        // parent. For a/b/c with only a present, the nested call makes a/b and this one then makes
        // c.
        if (!parent.empty() && parent != fs::path(path).lexically_normal() &&
            !createDirectoryAtPath(parent.string(), true, error, posixPermissions)) {
            return false;
        }
    }
    if (::mkdir(path.c_str(), posixPermissions) != 0) {
        // Also covers a trailing slash: for a/b/ the parent computes to a/b, which the nested call
        // creates, so this mkdir finds the folder there and that is success.
        if (errno == EEXIST && withIntermediateDirectories) {
            bool isDirectory = false;
            if (fileExistsAtPath(path, &isDirectory) && isDirectory) {
                return true;  // made by someone else in the meantime
            }
        }
        return fail(error, errno, "create the folder", path);
    }
    return true;
}

bool FileManager::removeItemAtPath(const std::string& path, Ref<Error>* error) const {
    // remove_all reports no error for a missing path, so absence has to be found first.
    if (!exists(path)) {
        return fail(error, ENOENT, "remove", path);
    }
    std::error_code code;
    fs::remove_all(path, code);
    if (code) {
        return fail(error, code.value(), "remove", path);
    }
    return true;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectoryAtPath(const std::string& path,
                                                                               Ref<Error>* error) const {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) {
        fail(error, errno, "list the folder", path);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(std::move(name));
        }
    }
    ::closedir(folder);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<FileAttributes> FileManager::attributesOfItemAtPath(const std::string& path, Ref<Error>* error) const {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        fail(error, errno, "read the attributes of", path);
        return std::nullopt;
    }
    // The type stays Other for sockets, devices and pipes.
    FileAttributes attributes;
    if (S_ISREG(info.st_mode)) {
        attributes.type = FileType::Regular;
    } else if (S_ISDIR(info.st_mode)) {
        attributes.type = FileType::Directory;
    } else if (S_ISLNK(info.st_mode)) {
        attributes.type = FileType::SymbolicLink;
    }
    attributes.size = static_cast<std::uint64_t>(info.st_size);
    attributes.modificationDate = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                        std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    // Drops the file-type bits: 0100644 becomes 0644.
    attributes.posixPermissions = info.st_mode & 07777;
    return attributes;
}

bool FileManager::copyItemAtPath(const std::string& source, const std::string& destination, Ref<Error>* error) const {
    if (!exists(source)) {
        return fail(error, ENOENT, "copy", source);
    }
    // Without this test fs::copy would merge a folder into an existing one.
    if (exists(destination)) {
        return fail(error, EEXIST, "copy to", destination);
    }
    std::error_code code;
    fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    if (code) {
        return fail(error, code.value(), "copy to", destination);
    }
    return true;
}

bool FileManager::moveItemAtPath(const std::string& source, const std::string& destination, Ref<Error>* error) const {
    // RENAME_NOREPLACE makes the check and the rename one step, so no item created in between is
    // overwritten.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    int code = errno;
    if (code == EINVAL || code == ENOSYS) {
        // The file system cannot rename without replacing: check first, then rename.
        if (exists(destination)) {
            return fail(error, EEXIST, "move to", destination);
        }
        if (::rename(source.c_str(), destination.c_str()) == 0) {
            return true;
        }
        // Taken over so that EXDEV from the plain rename also leads to the copy below.
        code = errno;
    }
    if (code == EXDEV) {
        // The source is removed only after the whole copy succeeded.
        return copyItemAtPath(source, destination, error) && removeItemAtPath(source, error);
    }
    // EEXIST is about the destination, so the message names that path.
    return fail(error, code, code == EEXIST ? "move to" : "move", code == EEXIST ? destination : source);
}

URL FileManager::temporaryDirectory() const {
    std::string folder = environment("TMPDIR");
    return URL::fileURLWithPath(folder.empty() ? "/tmp" : folder, true);
}

std::vector<URL> FileManager::URLsForDirectory(SearchPathDirectory directory) const {
    switch (directory) {
        case SearchPathDirectory::Caches:
            return {URL::fileURLWithPath(xdgFolder("XDG_CACHE_HOME", ".cache"), true)};
        case SearchPathDirectory::ApplicationSupport:
            return {URL::fileURLWithPath(xdgFolder("XDG_DATA_HOME", ".local/share"), true)};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

}  // namespace kit
