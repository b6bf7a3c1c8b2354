#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A large file for upload tests that takes little disk: a hole of the given size with a few
// written blocks (at the start, every 100 MiB and its neighbours, and at the end), so that a
// part sent out of order, at the wrong offset or short changes the digest.
class UploadTestFile {
public:
    UploadTestFile(const std::filesystem::path& path, std::uint64_t size);

    const std::filesystem::path& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    // Writes the bytes at the offset (the file keeps its size when they fit).
    void write(std::uint64_t offset, const std::string& bytes) const;
    // The SHA-256 of the contents in lower-case hex.
    std::string sha256() const;
    // The SHA-256 of `length` bytes from `offset`, in lower-case hex.
    std::string sha256(std::uint64_t offset, std::uint64_t length) const;

private:
    std::filesystem::path path_;
    std::uint64_t size_;
};
