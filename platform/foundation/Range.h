#pragma once

#include <cstdint>

namespace kit {

// A span of bytes (or items): where it starts and how long it is.
struct Range {
    std::uint64_t location = 0;
    std::uint64_t length = 0;

    bool operator==(const Range&) const = default;
};

}  // namespace kit
