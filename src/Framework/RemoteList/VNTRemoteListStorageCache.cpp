#include "Framework/RemoteList/VNTRemoteListStorageCache.h"

#include "Framework/RemoteList/VNTRemoteListItemsOperation.h"
#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"

namespace {

bool hasItems(const VNTRemoteListItems& items) { return items && !items->empty(); }

}  // namespace

void VNTRemoteListStorageCache::install(const kit::Ref<VNTRemoteListSharedStorage>& sharedStorage,
                                        const kit::Ref<VNTRemoteListStorage>& srcStorage,
                                        const kit::Ref<VNTRemoteListStorage>& dstStorage,
                                        const kit::Ref<VNTRemoteListUpdater>& ui,
                                        const kit::Ref<VNTRemoteListStorageAdapterProtocol>& next) {
    std::lock_guard lock(mutex_);
    storage_ = sharedStorage;
    srcStorage_ = srcStorage;
    dstStorage_ = dstStorage;
    ui_ = ui;
    next_ = next;
}

void VNTRemoteListStorageCache::changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) {
    VNTRemoteListStorageAdapterChain::changeWithItemOperation(operation);
    auto shared = storage();
    auto model = srcStorage();
    if (shared && model) {
        shared->setItems(model->items());
    }
}

void VNTRemoteListStorageCache::changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation) {
    auto shared = storage();
    auto display = dstStorage();
    const bool displayWasEmpty = !display || !hasItems(display->items());
    VNTRemoteListStorageAdapterChain::changeWithItemsOperation(operation);
    if (!shared || !operation) {
        return;
    }
    const auto name = operation->operationName().value_or("");
    const auto status = operation->status();
    const auto cached = shared->items();
    if (name == "Load" && (status == VNTOperation::kStatusWaiting || status == VNTOperation::kStatusStarted) &&
        displayWasEmpty && hasItems(cached) && display) {
        // The list's model stays as it is until the load delivers, which replaces these.
        if (auto updater = ui()) {
            updater->needsReload();
        }
        display->setItems(cached);
    }
    if (name == "LoadStub") {
        return;
    }
    auto model = srcStorage();
    const auto modelItems = model ? model->items() : std::nullopt;
    if (hasItems(cached) && !modelItems) {
        return;  // a list that has loaded nothing does not wipe what others have put here
    }
    shared->setItems(modelItems);
}

kit::Ref<VNTRemoteListStorageAdapterProtocol> VNTRemoteListStorageCache::next() const {
    std::lock_guard lock(mutex_);
    return next_.lock();
}

void VNTRemoteListStorageCache::setNext(kit::Ref<VNTRemoteListStorageAdapterProtocol> next) {
    std::lock_guard lock(mutex_);
    next_ = next;
}

kit::Ref<VNTRemoteListSharedStorage> VNTRemoteListStorageCache::storage() const {
    std::lock_guard lock(mutex_);
    return storage_.lock();
}

kit::Ref<VNTRemoteListStorage> VNTRemoteListStorageCache::srcStorage() const {
    std::lock_guard lock(mutex_);
    return srcStorage_.lock();
}

kit::Ref<VNTRemoteListStorage> VNTRemoteListStorageCache::dstStorage() const {
    std::lock_guard lock(mutex_);
    return dstStorage_.lock();
}

kit::Ref<VNTRemoteListUpdater> VNTRemoteListStorageCache::ui() const {
    std::lock_guard lock(mutex_);
    return ui_.lock();
}
