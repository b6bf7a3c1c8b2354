#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "testserver/Sha256.h"
#include "testserver/StoredFile.h"

namespace testserver {

// A file being written from a request body or from parts: counts, hashes and checksums the
// bytes as they pass. A file that is never finished is removed. Writing can go back to a saved
// point, so a body that breaks off leaves the file as it was before that body.
class IncomingFile {
public:
    explicit IncomingFile(std::filesystem::path path);
    ~IncomingFile();
    IncomingFile(const IncomingFile&) = delete;
    IncomingFile& operator=(const IncomingFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    bool write(const char* data, size_t size);
    uint64_t size() const { return size_; }
    const std::filesystem::path& path() const { return path_; }

    struct Checkpoint {
        uint64_t size = 0;
        Sha256 sha256;
        unsigned long crc = 0;
    };
    Checkpoint checkpoint() const { return Checkpoint{size_, sha256_, crc_}; }
    // Cuts the file back to the saved point and forgets a failed write; false when it cannot.
    bool rollback(const Checkpoint& point);

    // Closes the file and answers what it holds; none when a write failed.
    std::optional<StoredFile> finish();
    // Closes and removes the file.
    void discard();

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool finished_ = false;
    uint64_t size_ = 0;
    unsigned long crc_ = 0;
    Sha256 sha256_;
};

}  // namespace testserver
