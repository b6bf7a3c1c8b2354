/*
 * Adds one delete request, keyed by the item's remote id, to the base's removal; without an item
 * no request is added.
 */
#include "Common/API/FileLink/VNTFileLinksDeleteOperation.h"

#include "Common/API/FileLink/VNTFileLinkDelete.h"

void VNTFileLinksDeleteOperation::setupAPI() {
    VNTRemoteListRemoveOperation::setupAPI();
    if (const auto link = item()) {
        addOperation(VNTFileLinkDelete::newWithID(link->remoteItemID()));
    }
}
