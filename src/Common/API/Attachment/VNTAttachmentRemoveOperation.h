#pragma once

#include "Framework/RemoteList/VNTRemoteListRemoveOperation.h"

// The removal of an attachment row. It asks the server nothing: an attachment leaves a list
// without being deleted on the server.
class VNTAttachmentRemoveOperation : public VNTRemoteListRemoveOperation {
protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTAttachmentRemoveOperation>(); }
};
