/*
 * The empty array is set before changeAdapter because the adapter reads the items from the
 * operation itself.
 */
#include "Framework/RemoteList/VNTRemoteListLoadStubOperation.h"

void VNTRemoteListLoadStubOperation::operationSuccessful() {
    setItems(VNTRemoteListItemArray{});
    VNTRemoteListLoadBaseOperation::operationSuccessful();
    if (auto updater = ui()) {
        updater->needsReload();
    }
    changeAdapter();
}
