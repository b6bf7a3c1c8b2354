/*
 * Wires the storage to a list of its own and loads through that list.
 */
#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"

#include "Framework/RemoteList/VNTRemoteList.h"
#include "Framework/RemoteList/VNTRemoteListLoadBaseOperation.h"
#include "Utilities/VNTOperationQueue.h"

void VNTRemoteListSharedStorage::postInit() {
    VNTRemoteListStorageImpl::postInit();
    auto list = kit::make<VNTRemoteList>();
    list->setCacheWithStorage(sharedAs<VNTRemoteListSharedStorage>());
    list->setLoadOperation(newLoadOperation());
    list->setOperationQueue(kit::make<VNTOperationQueue>());
    // Published last, so remoteList() does not hand out a list that is only partly set up.
    setRemoteList(std::move(list));
}

void VNTRemoteListSharedStorage::load() {
    // The local reference keeps the list alive during the load, and the mutex is already released.
    if (auto list = remoteList()) {
        list->load();
    }
}

void VNTRemoteListSharedStorage::loadIfNeeded() {
    // Only none counts as not loaded: an empty list that is present starts no load.
    if (!items()) {
        load();
    }
}

kit::Ref<VNTRemoteList> VNTRemoteListSharedStorage::remoteList() const {
    std::lock_guard lock(mutex_);
    return remoteList_;
}

void VNTRemoteListSharedStorage::setRemoteList(kit::Ref<VNTRemoteList> remoteList) {
    std::lock_guard lock(mutex_);
    remoteList_ = std::move(remoteList);
}
