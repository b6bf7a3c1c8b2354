/*
 * Reads a whole file into memory, and replaces a whole file by way of a temporary one. A write
 * goes through a fixed order: create, set permissions, write, sync, close, rename. A failure after
 * the temporary file exists removes it and leaves the target untouched.
 */
#include "foundation/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "foundation/POSIXError.h"

namespace kit {

namespace {

// The result is false in every case, so that a failing caller can return it directly.
bool fail(Ref<Error>* error, int code, std::string_view action, std::string_view path) {
    if (error) {
        *error = makePOSIXError(code, action, path);
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileContents(const std::string& path, Ref<Error>* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, errno, "read", path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof(buffer));
        // A signal interrupted the call before any data came; it is simply repeated.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // Saved first, because close may overwrite errno.
            int code = errno;
            ::close(fd);
            fail(error, code, "read", path);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(fd);
    return bytes;
}

bool writeFileContentsAtomically(const std::string& path, std::string_view bytes, Ref<Error>* error,
                                 std::optional<unsigned> permissions) {
    // Being in the same folder keeps both names on one file system, which rename requires. mkstemp
    // replaces the X's in place, so partial then holds the real name.
    std::string partial = path + ".XXXXXX";
    int fd = ::mkstemp(partial.data());
    if (fd < 0) {
        return fail(error, errno, "write", path);
    }
    // A replaced file keeps its permissions; a new one is private to the user (mkstemp's 0600).
    struct stat existing {};
    if (permissions) {
        ::fchmod(fd, *permissions);
    } else if (::stat(path.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t count = ::write(fd, next, left);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            int code = errno;
            ::close(fd);
            ::unlink(partial.c_str());
            return fail(error, code, "write", path);
        }
        // A write may take only part: if 4 of 10 bytes went out, the next round starts at the
        // fifth with 6 left.
        next += count;
        left -= static_cast<std::size_t>(count);
    }
    // The content must reach the disk before the rename, or a crash could leave the path naming an
    // incomplete file. The first error is the one kept, and close runs either way.
    int code = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && code == 0) {
        code = errno;
    }
    if (code != 0) {
        ::unlink(partial.c_str());
        return fail(error, code, "write", path);
    }
    if (::rename(partial.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(partial.c_str());
        return fail(error, code, "write", path);
    }
    return true;
}

}  // namespace kit
