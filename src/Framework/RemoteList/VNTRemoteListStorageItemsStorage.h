#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorageChain.h"

// Keeps a copy of what passes and answers it; writes go on to the next stage.
class VNTRemoteListStorageItemsStorage : public VNTRemoteListStorageChain {
public:
    static kit::Ref<VNTRemoteListStorageItemsStorage> newStorageWithNext(kit::Ref<VNTRemoteListStorage> next) {
        return makeWithNext<VNTRemoteListStorageItemsStorage>(std::move(next));
    }

    VNTRemoteListItems items() const override;
    void setItems(VNTRemoteListItems items) override;

private:
    mutable std::mutex mutex_;
    VNTRemoteListItems items_;
};
