/*
 * Makes a temporary file by extending an empty one to its size and writing marks into it, hashes
 * it piece by piece, and removes its folder on destruction.
 */
#include "SparseFile.h"

#include "Sha256Digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

SparseFile::SparseFile(std::uint64_t size) : size_(size) {
    // mkdtemp writes the chosen name over the X's, so it needs a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kit-upload-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    path_ = folder_ + "/sparse.bin";
    int fd = ::open(path_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ::ftruncate(fd, static_cast<off_t>(size));
    // A mark every 16 MiB and one at the very end.
    for (std::uint64_t offset = 4096 + 7; offset + 64 < size; offset += 16 * 1024 * 1024) {
        std::string mark = "mark at " + std::to_string(offset);
        ::pwrite(fd, mark.data(), mark.size(), static_cast<off_t>(offset));
    }
    if (size >= 3) {
        ::pwrite(fd, "end", 3, static_cast<off_t>(size - 3));
    }
    ::close(fd);
}

SparseFile::~SparseFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string SparseFile::sha256() const {
    Sha256Digest digest;
    std::ifstream in(path_, std::ios::binary);
    std::vector<char> piece(1 << 20);
    // A short last piece fails the read but leaves its length in gcount: 1 MiB + 7 bytes gives a
    // full piece, then 7.
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        digest.add(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    return digest.hex();
}
