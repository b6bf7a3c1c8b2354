#pragma once

#include "Framework/RemoteList/VNTRemoteListItemOperation.h"

// A removal of one item: its row disappears when the removal is queued, goes for good on
// success and comes back when the removal fails or is cancelled.
class VNTRemoteListRemoveOperation : public VNTRemoteListItemOperation {
public:
    std::optional<std::string> operationName() const override { return "Remove"; }
    // Announces the row's removal, then the item-operation steps.
    void operationEnqueued() override;
    // Announces the row's return, then the item-operation steps.
    void operationFailed() override;
    // Announces the row's return when a queued removal is called off.
    void cancel() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListRemoveOperation>(); }
};
