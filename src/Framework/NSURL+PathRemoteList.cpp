#include "Framework/NSURL+PathRemoteList.h"

#include "Utilities/NSURL+VantoraUtils.h"

namespace Path {

kit::URL remoteListUploadTempDirectory() {
    return VantoraUtils::temporaryDirectory()
        .URLByAppendingPathComponent("remote_list", true)
        .URLByAppendingPathComponent("upload", true);
}

}  // namespace Path
