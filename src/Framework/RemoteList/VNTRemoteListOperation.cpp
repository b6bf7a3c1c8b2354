/*
 * Carries a list's wiring from an operation to its copies, so that a copy reports to the same
 * updater, adapter and storage as its source. Those three links are weak: their getters return
 * null once the target is gone, and callers have to check. Each accessor locks for itself, so
 * several calls in a row are not one atomic step.
 */
#include "Framework/RemoteList/VNTRemoteListOperation.h"

void VNTRemoteListOperation::setupAsRoot() { prototype_ = true; }

void VNTRemoteListOperation::prepareCopy(const VNTTargetOperation& source) {
    VNTTargetOperation::prepareCopy(source);
    // A source of another kind gives only the base copy; the list links stay unset.
    const auto* listSource = dynamic_cast<const VNTRemoteListOperation*>(&source);
    if (!listSource) {
        return;
    }
    // A retry of a failed copy registers with the prototype, not with the failed copy: the
    // failed copy's error holds the retry, which must not hold the failed copy in turn.
    auto sourceRef = std::const_pointer_cast<VNTRemoteListOperation>(listSource->sharedAs<VNTRemoteListOperation>());
    auto sourceAncestor = listSource->ancestor();
    // Copying prototype P gives ancestor P. Retrying a copy C of P gives P again, as C is no
    // prototype but has an ancestor. A source that is neither a prototype nor has an ancestor
    // becomes the ancestor itself.
    setAncestor(listSource->isPrototype() || !sourceAncestor ? sourceRef : sourceAncestor);
    setUi(listSource->ui());
    setAdapter(listSource->adapter());
    setStorage(listSource->storage());
}

void VNTRemoteListOperation::prepareRetryCopy(const VNTTargetOperation& source) {
    VNTTargetOperation::prepareRetryCopy(source);
    setupAPI();
}

kit::Ref<VNTRemoteListStorageAdapterProtocol> VNTRemoteListOperation::adapter() const {
    std::lock_guard lock(mutex_);
    return adapter_.lock();
}

void VNTRemoteListOperation::setAdapter(const kit::Ref<VNTRemoteListStorageAdapterProtocol>& adapter) {
    std::lock_guard lock(mutex_);
    adapter_ = adapter;
}

kit::Ref<VNTRemoteListStorage> VNTRemoteListOperation::storage() const {
    std::lock_guard lock(mutex_);
    return storage_.lock();
}

void VNTRemoteListOperation::setStorage(const kit::Ref<VNTRemoteListStorage>& storage) {
    std::lock_guard lock(mutex_);
    storage_ = storage;
}

kit::Ref<VNTRemoteListUpdater> VNTRemoteListOperation::ui() const {
    std::lock_guard lock(mutex_);
    return ui_.lock();
}

void VNTRemoteListOperation::setUi(const kit::Ref<VNTRemoteListUpdater>& ui) {
    std::lock_guard lock(mutex_);
    ui_ = ui;
}

kit::Ref<VNTRemoteListOperation> VNTRemoteListOperation::ancestor() const {
    std::lock_guard lock(mutex_);
    return ancestor_;
}

void VNTRemoteListOperation::setAncestor(kit::Ref<VNTRemoteListOperation> ancestor) {
    std::lock_guard lock(mutex_);
    ancestor_ = std::move(ancestor);
}
