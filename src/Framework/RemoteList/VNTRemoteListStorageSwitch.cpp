/*
 * Fans each write out to the member stages and reads from the first one alone.
 */
#include "Framework/RemoteList/VNTRemoteListStorageSwitch.h"

kit::Ref<VNTRemoteListStorageSwitch> VNTRemoteListStorageSwitch::newSwitch(
    std::vector<kit::Ref<VNTRemoteListStorage>> storages) {
    auto storageSwitch = kit::make<VNTRemoteListStorageSwitch>();
    storageSwitch->setStorages(std::move(storages));
    return storageSwitch;
}

std::vector<kit::Ref<VNTRemoteListStorage>> VNTRemoteListStorageSwitch::storages() const {
    std::lock_guard lock(mutex_);
    return storages_;
}

void VNTRemoteListStorageSwitch::setStorages(std::vector<kit::Ref<VNTRemoteListStorage>> storages) {
    std::lock_guard lock(mutex_);
    storages_ = std::move(storages);
}

VNTRemoteListItems VNTRemoteListStorageSwitch::items() const {
    const auto members = storages();
    // A null first member answers none; the second is not asked in its place.
    return members.empty() || !members.front() ? std::nullopt : members.front()->items();
}

void VNTRemoteListStorageSwitch::setItems(VNTRemoteListItems items) {
    // The loop runs over a copy of the members, so a setStorages call made during a write takes
    // effect from the next write. Each member is handed its own copy of the items.
    for (const auto& member : storages()) {
        if (member) {
            member->setItems(items);
        }
    }
}
