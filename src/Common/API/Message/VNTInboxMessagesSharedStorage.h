#pragma once

#include "Common/API/Message/VNTInboxMessagesOperation.h"
#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"

// The inbox of the process, shared by every view that shows it.
class VNTInboxMessagesSharedStorage : public VNTRemoteListSharedStorage {
public:
    static kit::Ref<VNTInboxMessagesSharedStorage> shared() { return sharedInstance<VNTInboxMessagesSharedStorage>(); }

    kit::Ref<VNTRemoteListLoadBaseOperation> newLoadOperation() const override {
        return kit::make<VNTInboxMessagesOperation>();
    }
};
