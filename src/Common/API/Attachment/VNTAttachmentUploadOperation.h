#pragma once

#include "Common/API/RemoteList/VNTAPIUploadOperation.h"

// The upload of one message attachment. Its row holds a placeholder attachment with an id
// of its own until the chunked upload returns the server's attachment.
class VNTAttachmentUploadOperation : public VNTAPIUploadOperation {
public:
    // The placeholder (kept by a retry), and a chunked upload of whatever file localURL
    // names when the upload starts: the copy aside or the archive of a folder. Made here, so
    // the file is first checked as the user gave it.
    void setupAPI() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTAttachmentUploadOperation>(); }
};
