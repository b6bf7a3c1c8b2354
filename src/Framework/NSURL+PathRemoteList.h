#pragma once

#include "foundation/URL.h"

namespace Path {

// The folder where list uploads keep their temporary copies: "remote_list/upload" in the
// program's temporary folder. Computed on each call; nothing creates it here.
kit::URL remoteListUploadTempDirectory();

}  // namespace Path
