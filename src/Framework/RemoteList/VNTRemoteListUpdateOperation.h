#pragma once

#include "Framework/RemoteList/VNTRemoteListItemOperation.h"

// An update of one item: the list sets item to the new item and initialItem to the item it
// replaces. The adapter shows the new item while the update runs and puts the initial one
// back when it fails or is cancelled.
class VNTRemoteListUpdateOperation : public VNTRemoteListItemOperation {
public:
    std::optional<std::string> operationName() const override { return "Update"; }

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListUpdateOperation>(); }
};
