#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Error.h"

namespace kit {

// Whether a symbolic link at the path is followed to the file it reaches.
enum class SymbolicLinks { Refused, Followed };

// Reads a whole state file that someone else may have put in place: only a regular file is
// read (a FIFO, device or folder is refused, never opened for reading or waited on), and
// only up to `maximumSize` bytes. A symbolic link at the path is refused unless `links` says
// to follow it; what it reaches is then held to the same rules. Failures answer none and,
// when an error pointer is given, store an error of the POSIX domain: ELOOP for a refused
// link, EINVAL for a file that is not regular, EFBIG for one above the cap, or the system's
// own code.
std::optional<std::vector<std::uint8_t>> readRegularFileContents(const std::string& path, std::uint64_t maximumSize,
                                                                 Ref<Error>* error = nullptr,
                                                                 SymbolicLinks links = SymbolicLinks::Refused);

}  // namespace kit
