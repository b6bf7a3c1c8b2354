#pragma once

#include "Framework/RemoteList/VNTRemoteListLoadOperation.h"

// The load of the attachment list: one request for the whole list, the first load and a
// reload alike, with status messages of its own.
class VNTAttachmentsLoadOperation : public VNTRemoteListLoadOperation {
public:
    void setupAPI() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTAttachmentsLoadOperation>(); }
};
