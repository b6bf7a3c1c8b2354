#include "Framework/RemoteList/VNTRemoteListStorageCache.h"

#include "Framework/RemoteList/VNTRemoteListItemsOperation.h"
#include "Framework/RemoteList/VNTRemoteListOperationsAdapter.h"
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

kit::Ref<VNTRemoteListOperationsAdapter> VNTRemoteListStorageCache::model() const {
    return std::dynamic_pointer_cast<VNTRemoteListOperationsAdapter>(next());
}

void VNTRemoteListStorageCache::changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) {
    VNTRemoteListStorageAdapterChain::changeWithItemOperation(operation);
    auto shared = storage();
    auto copy = srcStorage();
    // Before its first load the list's model is no account of the server's list (it holds
    // the cached items at best): the shared storage keeps what it has until a load delivers.
    auto adapter = model();
    if (shared && copy && adapter && adapter->itemsLoaded()) {
        shared->setItems(copy->items());
    }
}

void VNTRemoteListStorageCache::changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation) {
    auto shared = storage();
    auto display = dstStorage();
    const bool displayWasEmpty = !display || !hasItems(display->items());
    auto adapter = model();
    VNTRemoteListStorageAdapterChain::changeWithItemsOperation(operation);
    if (!shared || !operation) {
        return;
    }
    const auto name = operation->operationName().value_or("");
    const auto status = operation->status();
    const auto cached = shared->items();
    if (name == "Load" && (status == VNTOperation::kStatusWaiting || status == VNTOperation::kStatusStarted) &&
        displayWasEmpty && hasItems(cached) && adapter) {
        // The cached items stand in the list's model until the load delivers, which replaces
        // them, so that rows added meanwhile (uploads, inserts) join them and the rows stay
        // those of the model.
        if (auto updater = ui()) {
            updater->needsReload();
        }
        adapter->itemsCached(*cached);
    }
    if (name == "LoadStub") {
        return;
    }
    // A list that has loaded nothing does not replace what others have put here.
    auto copy = srcStorage();
    if (copy && adapter && adapter->itemsLoaded()) {
        shared->setItems(copy->items());
    }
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
