#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace testserver {

// One uploaded file as the server keeps it: its bytes live in `file` on disk.
struct StoredAttachment {
    std::string id;
    std::string owner;     // e-mail of the uploader
    std::string category;  // "message" or "link"
    std::string filename;
    std::string contentType;
    uint64_t size = 0;
    std::string sha256;  // hex digest of the whole file
    std::string crc32;   // hex
    std::string createdAt;
    std::string expiresAt;
    std::filesystem::path file;

    // The attachment object of the API.
    nlohmann::json toJson() const;
};

}  // namespace testserver
