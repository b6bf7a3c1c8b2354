/*
 * Keeps, by item ID, the last queued and the last failed operation, and updates both registries as
 * an operation goes through its events. A write is applied to this object and then to its
 * ancestors up the chain, so the root learns of it too. Enqueuing adds a queued entry and drops
 * the failed one, a failure adds a failed entry, and success or completion takes the queued entry
 * out. Each object's mutex guards only its own fields and is released before the next ancestor is
 * called.
 */
#include "Framework/RemoteList/VNTRemoteListItemOperation.h"

VNTRemoteListItemOperation::Item VNTRemoteListItemOperation::item() const {
    std::lock_guard lock(mutex_);
    return item_;
}

void VNTRemoteListItemOperation::setItem(Item item) {
    std::lock_guard lock(mutex_);
    item_ = std::move(item);
}

VNTRemoteListItemOperation::Item VNTRemoteListItemOperation::initialItem() const {
    std::lock_guard lock(mutex_);
    return initialItem_;
}

void VNTRemoteListItemOperation::setInitialItem(Item item) {
    std::lock_guard lock(mutex_);
    initialItem_ = std::move(item);
}

void VNTRemoteListItemOperation::prepareCopy(const VNTTargetOperation& source) {
    VNTRemoteListOperation::prepareCopy(source);
    // Only the two items are taken over. The registries stay with the source, so a copy does not
    // inherit its entries.
    if (const auto* itemSource = dynamic_cast<const VNTRemoteListItemOperation*>(&source)) {
        setItem(itemSource->item());
        setInitialItem(itemSource->initialItem());
    }
}

bool VNTRemoteListItemOperation::isQueuedOperationForItem(const Item& item) const {
    return lastQueuedOperationForItem(item) != nullptr;
}

VNTRemoteListItemOperation::Operation VNTRemoteListItemOperation::lastQueuedOperationForItem(const Item& item) const {
    return lastOperation(Kind::Queued, item);
}

VNTRemoteListItemOperation::Operation VNTRemoteListItemOperation::lastFailedOperationForItem(const Item& item) const {
    return lastOperation(Kind::Failed, item);
}

kit::Ref<kit::Error> VNTRemoteListItemOperation::lastErrorForItem(const Item& item) const {
    // The error is read from the failed operation itself, so it can be had only as long as the
    // failed entry stands.
    auto failed = lastFailedOperationForItem(item);
    return failed ? failed->error() : nullptr;
}

void VNTRemoteListItemOperation::assignQueuedOperation(const Operation& operation, const Item& item) {
    assign(Kind::Queued, operation, item);
}

void VNTRemoteListItemOperation::assignFailedOperation(const Operation& operation, const Item& item) {
    assign(Kind::Failed, operation, item);
}

void VNTRemoteListItemOperation::removeQueuedOperationForItem(const Item& item, const Operation& operation) {
    remove(Kind::Queued, item, operation);
}

void VNTRemoteListItemOperation::removeFailedOperationForItem(const Item& item, const Operation& operation) {
    remove(Kind::Failed, item, operation);
}

void VNTRemoteListItemOperation::clearRegistries() {
    Registry queued, failed;
    {
        std::lock_guard lock(mutex_);
        queued.swap(queued_);
        failed.swap(failed_);
    }
    // The operations go outside the lock: freeing one may free others that read this one.
}

VNTRemoteListItemOperation::Operation VNTRemoteListItemOperation::lastOperation(Kind kind, const Item& item) const {
    if (!item) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    const auto& entries = registry(kind);
    auto found = entries.find(item->remoteItemID());
    return found == entries.end() ? nullptr : found->second.operation();
}

void VNTRemoteListItemOperation::assign(Kind kind, const Operation& operation, const Item& item) {
    if (!item || !operation) {
        return;
    }
    Entry entry;
    // Decided afresh at each level of the chain: the operation's own registry gets the weak form,
    // while the registries of its ancestors get the strong one and keep the operation alive until
    // the entry is replaced, removed or cleared.
    if (operation.get() == this) {
        entry.self = operation;
    } else {
        entry.strong = operation;
    }
    // Carries the old entry out of the locked block. Dropping the last reference under the lock
    // could run a destructor that comes back to this registry and blocks on the same mutex.
    Entry replaced;
    {
        std::lock_guard lock(mutex_);
        auto& slot = registry(kind)[item->remoteItemID()];
        replaced = std::move(slot);
        slot = std::move(entry);
    }
    if (auto next = itemAncestor()) {
        next->assign(kind, operation, item);
    }
}

void VNTRemoteListItemOperation::remove(Kind kind, const Item& item, const Operation& operation) {
    if (!item) {
        return;
    }
    Entry removed;
    {
        std::lock_guard lock(mutex_);
        auto& entries = registry(kind);
        auto found = entries.find(item->remoteItemID());
        // If A was queued for an item and B then took its place, the end of A finds B here and
        // removes nothing.
        if (found != entries.end() && (!operation || found->second.operation() == operation)) {
            removed = std::move(found->second);
            entries.erase(found);
        }
    }
    // Climbs even when nothing was removed here, since an ancestor also takes entries from other
    // operations and its registry may differ from this one.
    if (auto next = itemAncestor()) {
        next->remove(kind, item, operation);
    }
}

kit::Ref<VNTRemoteListItemOperation> VNTRemoteListItemOperation::itemAncestor() const {
    // The cast ends the chain: with no ancestor, or one of another type, the result is null and
    // the climb stops.
    return std::dynamic_pointer_cast<VNTRemoteListItemOperation>(ancestor());
}

void VNTRemoteListItemOperation::updateCell() {
    auto updater = ui();
    auto current = item();
    if (updater && current) {
        updater->needsUpdate(current);
    }
}

void VNTRemoteListItemOperation::changeAdapter() {
    if (auto target = adapter()) {
        target->changeWithItemOperation(sharedAs<VNTRemoteListItemOperation>());
    }
}

void VNTRemoteListItemOperation::operationEnqueued() {
    VNTRemoteListOperation::operationEnqueued();
    // Fills in the initial item only when there is none, so one set beforehand or brought over by
    // prepareCopy is kept.
    if (!initialItem()) {
        setInitialItem(item());
    }
    auto self = sharedAs<VNTRemoteListItemOperation>();
    assignQueuedOperation(self, item());
    // No operation is named, so the failure of an earlier attempt goes whichever operation left
    // it, and a retry clears the item's last error.
    removeFailedOperationForItem(item());
    // Comes after the registry changes, so that a row updated from here on finds the new state in
    // them.
    updateCell();
    changeAdapter();
}

void VNTRemoteListItemOperation::operationSuccessful() {
    VNTRemoteListOperation::operationSuccessful();
    settleSuccess(item());
}

// The item is a parameter because the queued entry is stored under the ID the item had when it was
// enqueued. If the operation's item has been exchanged since for one with another ID, a removal by
// item() would miss the entry.
void VNTRemoteListItemOperation::settleSuccess(const Item& queuedItem) {
    removeQueuedOperationForItem(queuedItem, sharedAs<VNTRemoteListItemOperation>());
    updateCell();
    changeAdapter();
}

void VNTRemoteListItemOperation::operationFailed() {
    VNTRemoteListOperation::operationFailed();
    // The queued entry is not touched here; operationCompleted takes it out.
    assignFailedOperation(sharedAs<VNTRemoteListItemOperation>(), item());
    updateCell();
    changeAdapter();
}

void VNTRemoteListItemOperation::operationCompleted() {
    VNTRemoteListOperation::operationCompleted();
    // Where settleSuccess has already removed the entry, this finds nothing to do.
    removeQueuedOperationForItem(item(), sharedAs<VNTRemoteListItemOperation>());
}

void VNTRemoteListItemOperation::cancel() {
    VNTRemoteListOperation::cancel();
    changeAdapter();
    auto self = sharedAs<VNTRemoteListItemOperation>();
    // A running operation matches neither branch: its queued entry stays until the completion
    // event removes it.
    if (isFinished()) {
        removeFailedOperationForItem(item(), self);
    } else if (!isExecuting()) {
        removeQueuedOperationForItem(item(), self);
    }
}
