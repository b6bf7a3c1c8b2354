/*
 * Lays out a sparse file whose bytes differ around each part boundary, and hashes all or a range
 * of it for comparison with what the server received. The constructor sets the length first and
 * then writes marks inside it. Every write and hash reopens the file by its path, so later edits
 * show in the next digest.
 */
#include "UploadTestFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "testserver/Sha256.h"

namespace {

constexpr std::uint64_t kPart = 104857600;

}  // namespace

UploadTestFile::UploadTestFile(const std::filesystem::path& path, std::uint64_t size) : path_(path), size_(size) {
    const int fd = ::open(path_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd >= 0) {
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) size_ = 0;
        ::close(fd);
    }
    // For a size of 104857601, the second mark has 19 characters: it goes in whole at 104857581,
    // and its copy at 104857600 is cut to one byte so the file does not grow.
    for (std::uint64_t at = 0; at < size_; at += kPart) {
        const std::string mark = "block at " + std::to_string(at) + ";";
        if (at >= mark.size()) write(at - mark.size(), mark);
        write(at, mark.substr(0, std::min<std::uint64_t>(mark.size(), size_ - at)));
    }
    if (size_ > 0) write(size_ - 1, "!");
}

void UploadTestFile::write(std::uint64_t offset, const std::string& bytes) const {
    const int fd = ::open(path_.c_str(), O_WRONLY);
    if (fd < 0) return;
    ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    ::close(fd);
}

std::string UploadTestFile::sha256() const { return sha256(0, size_); }

std::string UploadTestFile::sha256(std::uint64_t offset, std::uint64_t length) const {
    testserver::Sha256 digest;
    const int fd = ::open(path_.c_str(), O_RDONLY);
    std::vector<char> piece(1 << 20);
    // Reads at most 1 MiB a time; a range reaching past the end of the file is hashed only up to
    // that end.
    for (ssize_t got; fd >= 0 && length > 0 &&
                      (got = ::pread(fd, piece.data(), std::min<std::uint64_t>(piece.size(), length),
                                     static_cast<off_t>(offset))) > 0;) {
        digest.update(std::string_view(piece.data(), static_cast<size_t>(got)));
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::uint64_t>(got);
    }
    if (fd >= 0) ::close(fd);
    return digest.finishHex();
}
