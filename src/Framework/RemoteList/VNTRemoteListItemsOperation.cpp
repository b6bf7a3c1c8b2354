/*
 * Stores the delivered items and the two status messages behind one mutex, and hands the operation
 * itself to the adapter, which can read them from it.
 */
#include "Framework/RemoteList/VNTRemoteListItemsOperation.h"

VNTRemoteListItems VNTRemoteListItemsOperation::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

void VNTRemoteListItemsOperation::setItems(VNTRemoteListItems items) {
    std::lock_guard lock(mutex_);
    items_ = std::move(items);
}

kit::Ref<VNTStringToken> VNTRemoteListItemsOperation::loadMessage() const {
    std::lock_guard lock(mutex_);
    return loadMessage_;
}

void VNTRemoteListItemsOperation::setLoadMessage(kit::Ref<VNTStringToken> message) {
    std::lock_guard lock(mutex_);
    loadMessage_ = std::move(message);
}

kit::Ref<VNTStringToken> VNTRemoteListItemsOperation::reloadMessage() const {
    std::lock_guard lock(mutex_);
    return reloadMessage_;
}

void VNTRemoteListItemsOperation::setReloadMessage(kit::Ref<VNTStringToken> message) {
    std::lock_guard lock(mutex_);
    reloadMessage_ = std::move(message);
}

void VNTRemoteListItemsOperation::changeAdapter() {
    // No lock of this class is held during the call, so the adapter may use items() or the message
    // getters from inside it without a deadlock.
    if (auto target = adapter()) {
        target->changeWithItemsOperation(sharedAs<VNTRemoteListItemsOperation>());
    }
}
