#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace testserver {

// A file the server holds on disk, with the facts it answers about it.
struct StoredFile {
    std::filesystem::path path;
    uint64_t size = 0;
    std::string sha256;  // hex
    std::string crc32;   // hex, eight digits
};

}  // namespace testserver
