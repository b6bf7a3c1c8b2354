/*
 * Guards the held items with a mutex; a read hands out a copy.
 */
#include "Framework/RemoteList/VNTRemoteListStorageImpl.h"

VNTRemoteListItems VNTRemoteListStorageImpl::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

void VNTRemoteListStorageImpl::setItems(VNTRemoteListItems items) {
    std::lock_guard lock(mutex_);
    items_ = std::move(items);
}
