#pragma once

#include <optional>

#include "foundation/URL.h"

namespace Path {

// The folder where list uploads keep their temporary copies: "remote_list/upload" in the
// program's temporary folder; none when the program has no private temporary folder.
// Computed on each call; nothing creates it here.
std::optional<kit::URL> remoteListUploadTempDirectory();

}  // namespace Path
