#pragma once

#include <mutex>
#include <vector>

#include "Framework/RemoteList/VNTRemoteListStorageAdapterChain.h"

class VNTRemoteListItemOperation;

// The last adapter of every list: it keeps the list's uploads in flight, from their
// enqueueing until they succeed, fail or are cancelled (the message composer waits for
// them and cancels them).
class VNTRemoteListStorageState : public VNTRemoteListStorageAdapterChain {
public:
    static kit::Ref<VNTRemoteListStorageState> newWithNextAdapter(kit::Ref<VNTRemoteListStorageAdapterProtocol> next) {
        return makeWithNextAdapter<VNTRemoteListStorageState>(std::move(next));
    }

    void changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) override;
    // A copy of the uploads in flight, in order of enqueueing.
    std::vector<kit::Ref<VNTRemoteListItemOperation>> uploadOperations() const;

private:
    mutable std::mutex mutex_;
    std::vector<kit::Ref<VNTRemoteListItemOperation>> uploadOperations_;
};
