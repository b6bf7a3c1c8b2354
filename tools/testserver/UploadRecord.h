#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace testserver {

// One upload request (a whole file or one part) and how much of its body arrived.
struct UploadRecord {
    std::string user;
    std::string category;
    std::string filename;
    std::optional<int> chunks;
    std::optional<int> chunk;
    uint64_t bytesReceived = 0;
    bool complete = false;  // the whole body arrived and was stored
    bool dropped = false;   // the server cut the connection on purpose
};

}  // namespace testserver
