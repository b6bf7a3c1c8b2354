/*
 * Forwards reads and writes to the next stage. The reference is copied under the lock and used
 * after its release, so a stage that calls back into this one does not block on the mutex.
 */
#include "Framework/RemoteList/VNTRemoteListStorageChain.h"

kit::Ref<VNTRemoteListStorage> VNTRemoteListStorageChain::next() const {
    std::lock_guard lock(mutex_);
    return next_;
}

void VNTRemoteListStorageChain::setNext(kit::Ref<VNTRemoteListStorage> next) {
    std::lock_guard lock(mutex_);
    next_ = std::move(next);
}

VNTRemoteListItems VNTRemoteListStorageChain::items() const {
    const auto stage = next();
    return stage ? stage->items() : std::nullopt;
}

void VNTRemoteListStorageChain::setItems(VNTRemoteListItems items) {
    if (const auto stage = next()) {
        stage->setItems(std::move(items));
    }
}
