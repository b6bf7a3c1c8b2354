#pragma once

#include "Common/API/Message/VNTSentMessagesOperation.h"
#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"

// The sent messages of the process, shared by every view that shows them.
class VNTSentMessagesSharedStorage : public VNTRemoteListSharedStorage {
public:
    static kit::Ref<VNTSentMessagesSharedStorage> shared() { return sharedInstance<VNTSentMessagesSharedStorage>(); }

    kit::Ref<VNTRemoteListLoadBaseOperation> newLoadOperation() const override {
        return kit::make<VNTSentMessagesOperation>();
    }
};
