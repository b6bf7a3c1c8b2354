#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Error.h"

namespace kit {

// Reads a whole state file that someone else may have put in place: only a regular file is
// read (a symbolic link, FIFO, device or folder at the path is refused, never followed or
// waited on), and only up to `maximumSize` bytes. Failures answer none and, when an error
// pointer is given, store an error of the POSIX domain: ELOOP for a link, EINVAL for a file
// that is not regular, EFBIG for one above the cap, or the system's own code.
std::optional<std::vector<std::uint8_t>> readRegularFileContents(const std::string& path, std::uint64_t maximumSize,
                                                                 Ref<Error>* error = nullptr);

}  // namespace kit
