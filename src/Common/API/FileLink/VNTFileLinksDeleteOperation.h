#pragma once

#include "Framework/RemoteList/VNTRemoteListRemoveOperation.h"

// The removal of one file link from the file-link list: deletes the link on the server by
// its id. The row goes at once and comes back when the deletion fails.
class VNTFileLinksDeleteOperation : public VNTRemoteListRemoveOperation {
public:
    void setupAPI() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTFileLinksDeleteOperation>(); }
};
