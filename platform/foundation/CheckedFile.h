#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "foundation/FileDescriptor.h"
#include "foundation/URL.h"

namespace kit {

// A regular file or folder that was opened without following a link and looked at when
// someone agreed to have it read: its path, device and inode, and for a file its size and
// change time. Reading it later opens the path again the same way and goes on only while the
// path still names that very folder, or that very file unchanged: a file made in its place
// has a change time of its own, even when it was given the inode number of the removed one. A file or folder replaced since by another one, a symbolic link, a
// pipe or a device is refused with an error that says so; nothing is ever waited on.
//
// A file URL can stand for a checked file: its path is the one the person was shown (a link
// keeps its own name) and its fragment a token minted in this process, under which the check
// is found again. The URL goes wherever a file URL goes; the readers that honour it
// (FileInputStream, statusOfFileAtURL, ZipArchive) read the checked file or nothing. A URL
// made from its path alone, or naming another path, stands for nothing.
class CheckedFile {
public:
    // Opens the path and keeps what it finds when it is a regular file or a folder; none with
    // an error of the POSIX domain otherwise (ELOOP for a link, EINVAL for anything else).
    static std::optional<CheckedFile> check(const std::string& path, Ref<Error>* error = nullptr);

    const std::string& path() const { return path_; }
    bool isFolder() const { return folder_; }
    // The size of a file when it was checked; 0 for a folder.
    std::uint64_t size() const { return size_; }
    // Whether both are the same file or folder (the same device and inode), wherever they lie.
    bool isSameFileAs(const CheckedFile& other) const { return device_ == other.device_ && inode_ == other.inode_; }

    // Opens the path again: a descriptor for reading while it still names the checked file,
    // else none with an error naming the path. The status of what was opened goes to `status`
    // when given.
    FileDescriptor reopen(Ref<Error>* error, struct stat* status = nullptr) const;

    // A file URL of the shown path that stands for the checked file; the check is kept for the
    // life of the process.
    static URL fileURL(std::shared_ptr<const CheckedFile> file, const std::string& shownPath);
    // The checked file the URL stands for; none for any other URL.
    static std::shared_ptr<const CheckedFile> ofURL(const URL& url);

private:
    CheckedFile(std::string path, const struct stat& status);

    std::string path_;
    dev_t device_;
    ino_t inode_;
    struct timespec changed_;
    bool folder_;
    std::uint64_t size_;
};

// The status of the file or folder a file URL names, links followed; for a URL that stands for
// a checked file, that file's status while its path still names it. None with an error.
std::optional<struct stat> statusOfFileAtURL(const URL& url, Ref<Error>* error = nullptr);

}  // namespace kit
