/*
 * Writes bytes to disk while keeping size, SHA-256 and CRC-32 in step with them. A failed write
 * blocks further writes until a rollback succeeds, and finish then refuses the file.
 */
#include "testserver/IncomingFile.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <system_error>

namespace testserver {

IncomingFile::IncomingFile(std::filesystem::path path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "wb");
    crc_ = crc32(0L, Z_NULL, 0);
}

IncomingFile::~IncomingFile() {
    if (!finished_) discard();
}

bool IncomingFile::write(const char* data, size_t size) {
    if (!file_ || failed_) return false;
    // The counters change after a full write only, so a short one leaves them describing the bytes
    // before it.
    if (std::fwrite(data, 1, size, file_) != size) {
        failed_ = true;
        return false;
    }
    size_ += size;
    sha256_.update(std::string_view(data, size));
    // zlib takes lengths as unsigned int; feed large blocks in slices.
    for (size_t done = 0; done < size;) {
        const auto slice = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(data + done), slice);
        done += slice;
    }
    return true;
}

bool IncomingFile::rollback(const Checkpoint& point) {
    // Flushing first keeps buffered bytes from landing after the cut, and seeking back keeps the
    // next write from leaving a gap.
    if (!file_ || std::fflush(file_) != 0 || ::ftruncate(fileno(file_), static_cast<off_t>(point.size)) != 0 ||
        fseeko(file_, static_cast<off_t>(point.size), SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    size_ = point.size;
    sha256_ = point.sha256;
    crc_ = point.crc;
    failed_ = false;
    return true;
}

std::optional<StoredFile> IncomingFile::finish() {
    if (!file_) return std::nullopt;
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) {
        discard();
        return std::nullopt;
    }
    finished_ = true;
    // Eight digits and the terminator; leading zeros are kept, so 0x1a2b gives "00001a2b".
    char crcText[9];
    std::snprintf(crcText, sizeof crcText, "%08lx", crc_ & 0xFFFFFFFFul);
    return StoredFile{path_, size_, sha256_.finishHex(), crcText};
}

void IncomingFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    finished_ = true;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace testserver
