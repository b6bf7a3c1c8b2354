#include "foundation/RegularFileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <variant>

#include "foundation/POSIXError.h"

namespace kit {

namespace {

std::nullopt_t fail(Ref<Error>* error, int code, const std::string& path) {
    if (error) {
        *error = makePOSIXError(code, "read", path);
    }
    return std::nullopt;
}

// Reads the open file to its end, refusing more than `maximumSize` bytes; answers the bytes or
// an errno value.
std::variant<std::vector<std::uint8_t>, int> readOpenFile(int fd, std::uint64_t maximumSize) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return errno;
    }
    if (!S_ISREG(status.st_mode)) {
        return EINVAL;
    }
    if (static_cast<std::uint64_t>(status.st_size) > maximumSize) {
        return EFBIG;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        // One byte beyond the cap tells a file that grew past it since its size was read.
        const auto room = std::min<std::uint64_t>(maximumSize + 1 - bytes.size(), sizeof(buffer));
        const ssize_t count = ::read(fd, buffer, static_cast<std::size_t>(room));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return errno;
        }
        if (count == 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
        if (bytes.size() > maximumSize) {
            return EFBIG;
        }
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readRegularFileContents(const std::string& path, std::uint64_t maximumSize,
                                                                 Ref<Error>* error, SymbolicLinks links) {
    const bool follow = links == SymbolicLinks::Followed;
    // What the path holds (or its link reaches) is looked at before it is opened: a device is
    // not opened at all. The open descriptor is checked again, as the path may change between.
    struct stat status {};
    if ((follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0) {
        return fail(error, errno, path);
    }
    if (S_ISLNK(status.st_mode)) {
        return fail(error, ELOOP, path);
    }
    if (!S_ISREG(status.st_mode)) {
        return fail(error, EINVAL, path);
    }
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        return fail(error, errno, path);
    }
    auto outcome = readOpenFile(fd, maximumSize);
    ::close(fd);
    if (const auto* code = std::get_if<int>(&outcome)) {
        return fail(error, *code, path);
    }
    return std::get<std::vector<std::uint8_t>>(std::move(outcome));
}

}  // namespace kit
