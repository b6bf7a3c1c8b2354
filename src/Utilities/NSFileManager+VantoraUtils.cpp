#include "Utilities/NSFileManager+VantoraUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FolderNames.h"
#include "foundation/POSIXError.h"
#include "foundation/UUID.h"

namespace VantoraUtils {

namespace {

// The copy buffer: a part is 100 MiB, its copy never holds more than this at a time.
constexpr std::size_t kCopyBufferSize = 1 << 20;

bool store(kit::Ref<kit::Error>* error, kit::Ref<kit::Error> value) {
    if (error) {
        *error = std::move(value);
    }
    return false;
}

// Closes a descriptor when the copy leaves its scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closing can report a failed write-back; answers the errno, or 0.
    int close() {
        int result = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

ssize_t writeAll(int fd, const char* bytes, std::size_t count) {
    std::size_t written = 0;
    while (written < count) {
        ssize_t done = ::write(fd, bytes + written, count - written);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        written += static_cast<std::size_t>(done);
    }
    return static_cast<ssize_t>(written);
}

// Copies count bytes from offset in the kernel when it can (no user-space buffer at all),
// else through one bounded buffer. Answers the bytes copied; stops early at the end of the
// source; -1 with errno on a failure, and readFailed tells which side failed.
long long copyBytes(int source, int destination, std::uint64_t offset, std::uint64_t count, bool& readFailed) {
    std::uint64_t copied = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (copied < count) {
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count - copied, kCopyBufferSize));
        if (kernelCopy) {
            loff_t from = static_cast<loff_t>(offset + copied);
            ssize_t done = ::copy_file_range(source, &from, destination, nullptr, chunk, 0);
            if (done >= 0) {
                if (done == 0) {
                    break;
                }
                copied += static_cast<std::uint64_t>(done);
                continue;
            }
            if (errno == EINTR) {
                continue;
            }
            if (copied > 0 || (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP &&
                               errno != EPERM)) {
                readFailed = errno != ENOSPC && errno != EFBIG && errno != EDQUOT;
                return -1;
            }
            kernelCopy = false;  // this pair of files cannot be copied in the kernel
            buffer.resize(kCopyBufferSize);
        }
        ssize_t read = ::pread(source, buffer.data(), chunk, static_cast<off_t>(offset + copied));
        if (read < 0) {
            if (errno == EINTR) {
                continue;
            }
            readFailed = true;
            return -1;
        }
        if (read == 0) {
            break;
        }
        if (writeAll(destination, buffer.data(), static_cast<std::size_t>(read)) < 0) {
            readFailed = false;
            return -1;
        }
        copied += static_cast<std::uint64_t>(read);
    }
    return static_cast<long long>(copied);
}

bool isRegularFile(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

int removeEntry(int folder, const std::string& name);

// Removes everything in the open folder; answers 0, or the errno of the last failure.
int removeEntries(int folder) {
    const auto names = kit::namesInFolder(folder);
    if (!names) {
        return errno;
    }
    int failure = 0;
    for (const auto& name : *names) {
        if (int code = removeEntry(folder, name)) {
            failure = code;
        }
    }
    return failure;
}

// Removes the entry of the open folder, a folder with everything in it. A link is removed as
// the link it is and never followed, also when one is swapped in while the removal runs.
int removeEntry(int folder, const std::string& name) {
    struct stat info;
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    if (S_ISDIR(info.st_mode)) {
        FileDescriptor inner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner.get() < 0) {
            return errno;
        }
        if (int code = removeEntries(inner.get())) {
            return code;
        }
        return ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
    }
    return ::unlinkat(folder, name.c_str(), 0) == 0 ? 0 : errno;
}

}  // namespace

kit::URL createTempDirectory(kit::FileManager& files, kit::Ref<kit::Error>* error) {
    return createTempDirectoryAtURL(files, files.temporaryDirectory(), error);
}

kit::URL createTempDirectoryAtURL(kit::FileManager& files, const kit::URL& folder, kit::Ref<kit::Error>* error) {
    kit::URL directory = folder.URLByAppendingPathComponent(kit::UUID().UUIDString(), true);
    // The system's temporary folder is shared by all users here; the parts of the user's
    // files cut into this folder are for this user's eyes only.
    files.createDirectoryAtPath(directory.path(), false, error, 0700);
    return directory;
}

void tempDirectory(kit::FileManager& files, const std::function<void(const std::string& path)>& block,
                   kit::Ref<kit::Error>* error) {
    kit::Ref<kit::Error> creationError;
    kit::URL directory = createTempDirectory(files, &creationError);
    if (creationError) {
        store(error, creationError);
        return;
    }
    if (block) {
        block(directory.path());
    }
    files.removeItemAtPath(directory.path(), error);
}

bool copyItemAtPath(kit::FileManager& files, const std::string& source, const std::string& destination,
                    kit::Range range, kit::Ref<kit::Error>* error) {
    FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) {
        return store(error, kit::makePOSIXError(errno, "open", source));
    }
    struct stat info;
    if (::fstat(input.get(), &info) != 0) {
        return store(error, kit::makePOSIXError(errno, "read the attributes of", source));
    }
    // A range that reaches past the end copies the bytes that exist: the last part of a file
    // is asked for with a whole part's length, and only what the file holds belongs to it.
    auto size = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t expected = range.location >= size ? 0 : std::min(range.length, size - range.location);

    FileDescriptor output(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (output.get() < 0) {
        return store(error, kit::makePOSIXError(errno, "create", destination));
    }
    // A partly written part must never pass for a whole one, so a failed copy removes it;
    // but only a regular file: the destination may be a device the copy was pointed at.
    bool removable = isRegularFile(output.get());
    auto discard = [&] {
        if (removable) {
            ::unlink(destination.c_str());
        }
    };
    bool readFailed = false;
    long long copied = copyBytes(input.get(), output.get(), range.location, expected, readFailed);
    kit::Ref<kit::Error> failure;
    if (copied < 0) {
        failure = readFailed ? kit::makePOSIXError(errno, "read", source) : kit::makePOSIXError(errno, "write", destination);
    } else if (static_cast<std::uint64_t>(copied) < expected) {
        // The source shrank while it was copied: the part would be cut short.
        failure = kit::makePOSIXError(EIO, "read all of the range of", source);
    }
    if (failure) {
        discard();
        return store(error, failure);
    }
    if (int code = output.close()) {
        discard();
        return store(error, kit::makePOSIXError(code, "write", destination));
    }
    return true;
}

bool createDirectoryIfNeededAtPath(kit::FileManager& files, const std::string& path, bool withIntermediateDirectories,
                                   kit::Ref<kit::Error>* error) {
    if (files.fileExistsAtPath(path)) {
        return true;
    }
    return files.createDirectoryAtPath(path, withIntermediateDirectories, error, kPrivateFolderPermissions);
}

bool cleanupDirectoryAtPath(kit::FileManager&, const std::string& path, kit::Ref<kit::Error>* error) {
    // The folder itself is opened without following a link: a link planted in its place
    // would have the clean-up empty whatever it points at.
    FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const auto names = folder.get() < 0 ? std::nullopt : kit::namesInFolder(folder.get());
    if (!names) {
        return store(error, kit::makePOSIXError(errno, "list the folder", path));
    }
    bool allRemoved = true;
    for (const auto& name : *names) {
        if (int code = removeEntry(folder.get(), name)) {
            allRemoved = false;
            store(error, kit::makePOSIXError(code, "remove", path + "/" + name));
        }
    }
    return allRemoved;
}

}  // namespace VantoraUtils
