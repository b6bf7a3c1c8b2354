/*
 * Holds the reference to the all-items stage behind a mutex, so that one thread may replace it
 * while another reads it.
 */
#include "Framework/RemoteList/VNTRemoteListFilter.h"

kit::Ref<VNTRemoteListStorage> VNTRemoteListFilter::allItemsStorage() const {
    std::lock_guard lock(mutex_);
    return allItemsStorage_;
}

void VNTRemoteListFilter::setAllItemsStorage(kit::Ref<VNTRemoteListStorage> allItemsStorage) {
    std::lock_guard lock(mutex_);
    allItemsStorage_ = std::move(allItemsStorage);
}
