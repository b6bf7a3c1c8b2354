/*
 * Turns the write of a whole list into two steps: an announcement to the updater, then the write
 * itself, passed on to the next stage. The state before the write is not kept here but read from
 * the updater's storage. The updater and that storage share one mutex, which is released before
 * either of them is called.
 */
#include "Framework/RemoteList/VNTRemoteListDiffUpdater.h"

#include "Framework/RemoteList/VNTRemoteListTableViewUpdater.h"

kit::Ref<VNTRemoteListDiffUpdater> VNTRemoteListDiffUpdater::newWithUpdater(
    kit::Ref<VNTRemoteListUpdater> updater, kit::Ref<VNTRemoteListStorage> updaterStorage,
    kit::Ref<VNTRemoteListStorage> next) {
    auto stage = makeWithNext<VNTRemoteListDiffUpdater>(std::move(next));
    stage->setUpdater(std::move(updater));
    stage->setUpdaterStorage(std::move(updaterStorage));
    return stage;
}

kit::Ref<VNTRemoteListDiffUpdater> VNTRemoteListDiffUpdater::newWithTableViewUpdater(
    const kit::Ref<VNTRemoteListTableViewUpdater>& tableViewUpdater) {
    return newWithUpdater(tableViewUpdater, tableViewUpdater, tableViewUpdater);
}

kit::Ref<VNTRemoteListUpdater> VNTRemoteListDiffUpdater::updater() const {
    std::lock_guard lock(mutex_);
    return updater_;
}

void VNTRemoteListDiffUpdater::setUpdater(kit::Ref<VNTRemoteListUpdater> updater) {
    std::lock_guard lock(mutex_);
    updater_ = std::move(updater);
}

kit::Ref<VNTRemoteListStorage> VNTRemoteListDiffUpdater::updaterStorage() const {
    std::lock_guard lock(mutex_);
    return updaterStorage_;
}

void VNTRemoteListDiffUpdater::setUpdaterStorage(kit::Ref<VNTRemoteListStorage> updaterStorage) {
    std::lock_guard lock(mutex_);
    updaterStorage_ = std::move(updaterStorage);
}

void VNTRemoteListDiffUpdater::setItems(VNTRemoteListItems items) {
    // Reads the previous items before the write goes on. When the storage is also the next stage,
    // as newWithTableViewUpdater sets it up, a later read could already give the new items.
    const auto state = updaterStorage();
    calcUpdateFrom(state ? state->items() : std::nullopt, items);
    // The items are moved only here, after calcUpdateFrom has read them by reference.
    VNTRemoteListStorageChain::setItems(std::move(items));
}

void VNTRemoteListDiffUpdater::calcUpdateFrom(const VNTRemoteListItems&, const VNTRemoteListItems&) {
    if (const auto target = updater()) {
        target->needsReload();
    }
}
