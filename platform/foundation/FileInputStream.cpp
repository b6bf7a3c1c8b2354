/*
 * Streams a regular file, or a range of it, through a descriptor that open() gets and close() or
 * the destructor gives back. The stream keeps its own position and passes it to each read, so
 * rewinding and seeking only assign a number and lift the end state. One mutex guards position,
 * status and descriptor and is held during the disk read, so a close from another thread waits
 * until that read is done.
 */
#include "foundation/FileInputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "foundation/POSIXError.h"

namespace kit {

namespace {

// The descriptor of the regular file at the path, links followed; -1 with an error otherwise.
int openRegularFile(const std::string& path, Ref<Error>& error) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer before its type could be checked.
    // O_NOCTTY keeps a terminal from becoming the controlling one of the process.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = makePOSIXError(errno, "open", path);
        return -1;
    }
    struct stat status {};
    int code = 0;
    // Asking the descriptor and not the path makes sure that the file checked is the one opened.
    if (::fstat(fd, &status) != 0) {
        code = errno;
    } else if (S_ISDIR(status.st_mode)) {
        code = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        code = EINVAL;
    }
    if (code != 0) {
        ::close(fd);
        error = makePOSIXError(code, "open", path);
        return -1;
    }
    return fd;
}

}  // namespace

FileInputStream::FileInputStream(std::string path, std::uint64_t offset, std::optional<std::uint64_t> length)
    : FileInputStream(std::move(path), nullptr, offset, length) {}

FileInputStream::FileInputStream(const URL& url, std::uint64_t offset, std::optional<std::uint64_t> length)
    : FileInputStream(url.path(), CheckedFile::ofURL(url), offset, length) {}

FileInputStream::FileInputStream(std::string path, std::shared_ptr<const CheckedFile> checkedFile,
                                 std::uint64_t offset, std::optional<std::uint64_t> length)
    : path_(std::move(path)), checkedFile_(std::move(checkedFile)), start_(offset), position_(offset) {
    if (length) {
        end_ = offset + *length;
    }
}

FileInputStream::~FileInputStream() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void FileInputStream::open() {
    std::lock_guard lock(mutex_);
    // Only the first open counts: a stream that was closed or has failed can't be opened again.
    if (status_ != StreamStatus::NotOpen) {
        return;
    }
    // openRegularFile turns folders away itself; the checked file takes the other route, so it is
    // asked here.
    if (checkedFile_ && checkedFile_->isFolder()) {
        error_ = makePOSIXError(EISDIR, "open", path_);
    } else {
        // release() hands the descriptor to this stream, which closes it in closeLocked.
        fd_ = checkedFile_ ? checkedFile_->reopen(&error_).release() : openRegularFile(path_, error_);
    }
    if (fd_ < 0) {
        status_ = StreamStatus::Error;
        return;
    }
    status_ = StreamStatus::Open;
}

void FileInputStream::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
    status_ = StreamStatus::Closed;
}

// Called with the mutex held. Setting -1 makes a second call, such as the destructor's after
// close(), do nothing; the number may by then belong to another file.
void FileInputStream::closeLocked() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

long FileInputStream::read(std::uint8_t* buffer, std::size_t maxLength) {
    std::lock_guard lock(mutex_);
    if (status_ == StreamStatus::AtEnd) {
        return 0;
    }
    if (status_ != StreamStatus::Open) {
        return -1;
    }
    std::uint64_t count = maxLength;
    if (end_) {
        // For a range from 100 to 150 and a position of 140, a request for 64 bytes is cut to 10.
        // At 150, or beyond it after a seek, the count is 0.
        count = position_ >= *end_ ? 0 : std::min<std::uint64_t>(count, *end_ - position_);
    }
    // A request for zero bytes is not taken for the end of the stream.
    if (count == 0 && maxLength > 0) {
        status_ = StreamStatus::AtEnd;
        return 0;
    }
    ssize_t read;
    do {
        read = ::pread(fd_, buffer, count, static_cast<off_t>(position_));
    } while (read < 0 && errno == EINTR);
    if (read < 0) {
        error_ = makePOSIXError(errno, "read", path_);
        status_ = StreamStatus::Error;
        return -1;
    }
    // Fewer bytes than asked for is no sign of the end; only an empty read is. The read that
    // returns the last bytes therefore leaves the stream open, and the next one finds the end.
    if (read == 0 && count > 0) {
        status_ = StreamStatus::AtEnd;
    }
    position_ += static_cast<std::uint64_t>(read);
    return static_cast<long>(read);
}

// Without a range the end is not known beforehand, so this stays true until a read comes back
// empty.
bool FileInputStream::hasBytesAvailable() const {
    std::lock_guard lock(mutex_);
    return status_ == StreamStatus::Open && (!end_ || position_ < *end_);
}

StreamStatus FileInputStream::streamStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

Ref<Error> FileInputStream::streamError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool FileInputStream::rewind() {
    std::lock_guard lock(mutex_);
    // A stream not yet opened may be rewound too; its status stays as it is.
    if (status_ == StreamStatus::Error || status_ == StreamStatus::Closed) {
        return false;
    }
    position_ = start_;
    if (status_ == StreamStatus::AtEnd) {
        status_ = StreamStatus::Open;
    }
    return true;
}

std::any FileInputStream::propertyForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (key == kStreamFileCurrentOffsetKey) {
        return position_;
    }
    return {};
}

bool FileInputStream::setProperty(const std::any& value, const std::string& key) {
    if (key != kStreamFileCurrentOffsetKey) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // The type must match exactly: a plain int is refused, as is a negative signed offset, and the
    // position then stays unchanged.
    if (const auto* offset = std::any_cast<std::uint64_t>(&value)) {
        position_ = *offset;
    } else if (const auto* signedOffset = std::any_cast<std::int64_t>(&value); signedOffset && *signedOffset >= 0) {
        position_ = static_cast<std::uint64_t>(*signedOffset);
    } else {
        return false;
    }
    // The new offset isn't compared with the end; if it lies there or beyond, the next read
    // reports the end again.
    if (status_ == StreamStatus::AtEnd) {
        status_ = StreamStatus::Open;
    }
    return true;
}

}  // namespace kit
