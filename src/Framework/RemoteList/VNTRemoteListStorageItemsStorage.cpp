/*
 * Answers reads from its own copy, whether or not there is a next stage.
 */
#include "Framework/RemoteList/VNTRemoteListStorageItemsStorage.h"

VNTRemoteListItems VNTRemoteListStorageItemsStorage::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

void VNTRemoteListStorageItemsStorage::setItems(VNTRemoteListItems items) {
    {
        std::lock_guard lock(mutex_);
        items_ = items;
    }
    // Passed on after the lock is released.
    VNTRemoteListStorageChain::setItems(std::move(items));
}
