/*
 * Forwards each operation change to the next adapter and ends quietly where there is none. Both
 * forwarders ask the virtual next(), so a subclass that holds its neighbour differently overrides
 * only the accessors.
 */
#include "Framework/RemoteList/VNTRemoteListStorageAdapterChain.h"

kit::Ref<VNTRemoteListStorageAdapterProtocol> VNTRemoteListStorageAdapterChain::next() const {
    std::lock_guard lock(mutex_);
    return next_;
}

void VNTRemoteListStorageAdapterChain::setNext(kit::Ref<VNTRemoteListStorageAdapterProtocol> next) {
    std::lock_guard lock(mutex_);
    next_ = std::move(next);
}

void VNTRemoteListStorageAdapterChain::changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) {
    // The reference is taken under the lock and used without it, so the adapter may call setNext
    // here.
    if (auto adapter = next()) {
        adapter->changeWithItemOperation(operation);
    }
}

void VNTRemoteListStorageAdapterChain::changeWithItemsOperation(
    const kit::Ref<VNTRemoteListItemsOperation>& operation) {
    if (auto adapter = next()) {
        adapter->changeWithItemsOperation(operation);
    }
}
