/*
 * The row change is announced before the base class step runs, so it is already pending should
 * that step lead to a table update.
 */
#include "Framework/RemoteList/VNTRemoteListRemoveOperation.h"

void VNTRemoteListRemoveOperation::operationEnqueued() {
    auto updater = ui();
    if (auto current = item(); updater && current) {
        updater->needsRemove(current);
    }
    VNTRemoteListItemOperation::operationEnqueued();
}

void VNTRemoteListRemoveOperation::operationFailed() {
    auto updater = ui();
    if (auto current = item(); updater && current) {
        updater->needsInsert(current);
    }
    VNTRemoteListItemOperation::operationFailed();
}

void VNTRemoteListRemoveOperation::cancel() {
    auto updater = ui();
    // Once the removal is finished its outcome stands, so a late cancel announces nothing.
    if (auto current = item(); updater && current && !isFinished()) {
        updater->needsInsert(current);
    }
    VNTRemoteListItemOperation::cancel();
}
