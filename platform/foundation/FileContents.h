#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Error.h"

namespace kit {

// Whole-file reads and atomic whole-file writes. Failures answer none or false and, when an
// error pointer is given, store an error of the POSIX domain with errno as its code.

std::optional<std::vector<std::uint8_t>> readFileContents(const std::string& path, Ref<Error>* error = nullptr);

// Writes the bytes to a new file beside the path and renames it over the path, so readers
// see the old content or the new, never a part. A replaced file keeps its permissions, a
// new one is readable by its owner only; given permissions are the file's whatever was
// there before and whatever the umask. The parent folder must exist.
bool writeFileContentsAtomically(const std::string& path, std::string_view bytes, Ref<Error>* error = nullptr,
                                 std::optional<unsigned> permissions = std::nullopt);

}  // namespace kit
