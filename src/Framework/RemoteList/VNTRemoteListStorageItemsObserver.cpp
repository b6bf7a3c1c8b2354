/*
 * Pairs each write with the one before it by keeping the last written items.
 */
#include "Framework/RemoteList/VNTRemoteListStorageItemsObserver.h"

void VNTRemoteListStorageItemsObserver::setItemsChanged(ItemsChanged block) {
    std::lock_guard lock(mutex_);
    itemsChanged_ = std::move(block);
}

VNTRemoteListItems VNTRemoteListStorageItemsObserver::itemsInternal() const {
    std::lock_guard lock(mutex_);
    return itemsInternal_;
}

void VNTRemoteListStorageItemsObserver::setItems(VNTRemoteListItems items) {
    VNTRemoteListItems previous;
    ItemsChanged block;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(itemsInternal_, items);
        block = itemsChanged_;
    }
    // Both calls run outside the lock, since the next stage or the block may come back to this
    // stage.
    VNTRemoteListStorageChain::setItems(items);
    if (block) {
        block(previous, items);
    }
}
