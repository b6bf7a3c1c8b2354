#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Byte counts as text in the file style: decimal units (1 KB = 1000 bytes), whole bytes and
// kilobytes, one decimal for megabytes and two above, trailing zeros dropped: "Zero KB",
// "1 byte", "512 bytes", "1 KB", "2.5 MB", "1.07 GB".
class ByteCountFormatter {
public:
    static std::string stringFromByteCount(std::int64_t byteCount);
};

}  // namespace kit
