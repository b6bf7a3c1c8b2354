/*
 * Appends two path components to the temporary folder, and passes a missing folder on as nullopt
 * before any path is built.
 */
#include "Framework/NSURL+PathRemoteList.h"

#include "Utilities/NSURL+VantoraUtils.h"

namespace Path {

std::optional<kit::URL> remoteListUploadTempDirectory() {
    const auto temporary = VantoraUtils::temporaryDirectory();
    if (!temporary) {
        return std::nullopt;
    }
    return temporary->URLByAppendingPathComponent("remote_list", true).URLByAppendingPathComponent("upload", true);
}

}  // namespace Path
