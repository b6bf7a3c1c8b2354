#pragma once

#include "Framework/RemoteList/VNTRemoteListLoadOperation.h"

// The load of the client's server lists (messages, file links): the server answers its
// lists oldest first, so the items are handed to the list in the reverse order, newest first.
class VNTCommonLoadOperation : public VNTRemoteListLoadOperation {
public:
    VNTRemoteListItems items() const override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTCommonLoadOperation>(); }
};
