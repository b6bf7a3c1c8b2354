#pragma once

#include <cstdint>
#include <string>

// A large file in a temporary folder that takes almost no disk: a hole of the given size
// with a few marked places, so that bytes out of order or at the wrong offset change its
// digest.
class SparseFile {
public:
    explicit SparseFile(std::uint64_t size);
    ~SparseFile();
    SparseFile(const SparseFile&) = delete;
    SparseFile& operator=(const SparseFile&) = delete;

    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    // The SHA-256 of the contents, in lower-case hex.
    std::string sha256() const;

private:
    std::string folder_;
    std::string path_;
    std::uint64_t size_;
};
