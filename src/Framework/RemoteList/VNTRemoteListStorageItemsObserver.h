#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include "Framework/RemoteList/VNTRemoteListStorageChain.h"

// Tells a block about every write: after passing the new items to its next stage it calls
// the block with the items of the write before (none on the first write) and the new ones.
class VNTRemoteListStorageItemsObserver : public VNTRemoteListStorageChain {
public:
    using ItemsChanged = std::function<void(const VNTRemoteListItems& previous, const VNTRemoteListItems& items)>;

    static kit::Ref<VNTRemoteListStorageItemsObserver> newStorageWithNext(kit::Ref<VNTRemoteListStorage> next) {
        return makeWithNext<VNTRemoteListStorageItemsObserver>(std::move(next));
    }

    void setItemsChanged(ItemsChanged block);
    VNTRemoteListItems itemsInternal() const;

    void setItems(VNTRemoteListItems items) override;

private:
    mutable std::mutex mutex_;
    VNTRemoteListItems itemsInternal_;
    ItemsChanged itemsChanged_;
};
