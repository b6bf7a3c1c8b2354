#pragma once

#include "Common/API/RemoteList/VNTCommonUploadOperation.h"
#include "Common/API/Upload/VNTFileObject.h"

// A list upload whose temporary item describes the local file: its name and size. A folder
// shows under its name with ".zip" appended and without a size until its archive exists.
class VNTAPIUploadOperation : public VNTCommonUploadOperation {
public:
    // The operation's item as a file object; none when it is not one.
    kit::Ref<VNTFileObject> fileItem() const;
    // Called when the upload is enqueued and again once its file is prepared.
    void updateItem() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTAPIUploadOperation>(); }
};
