#pragma once

#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"

// A list upload that sends a folder as a zip archive of its contents. The archive is made
// inside the operation's own temporary folder ("Reports" becomes "Reports.zip"), never
// beside the user's folder, so it goes with that temporary folder when the upload ends and
// cannot overwrite a file of the user's; a retry sends the same archive while it is there
// and zips the folder again once it has gone.
class VNTCommonUploadOperation : public VNTRemoteListUploadOperation {
public:
    // A file itself; for a folder, the archive of its contents, or the given URL when the
    // archive cannot be written (the upload then fails on the folder).
    kit::URL prepareFile(const kit::URL& url) override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTCommonUploadOperation>(); }
};
