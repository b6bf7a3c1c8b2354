/*
 * Gives a compose window an attachments list without a cache, where an insert that would repeat an
 * id is dropped.
 */
#include "Common/API/Attachment/VNTAttachmentsList.h"

void VNTAttachmentsList::postInit() {
    VNTRemoteAttachments::postInit();
    // Has to follow the base call, which attaches the shared storage and would otherwise undo
    // this.
    setCacheWithStorage(nullptr);
}

void VNTAttachmentsList::insertItemAtIndex(const Item& item, std::size_t index) {
    if (!item ||
        VNTRemoteListItem::containsRemoteListItemWithID(allItems().value_or(VNTRemoteListItemArray{}), item->remoteItemID())) {
        return;
    }
    VNTRemoteAttachments::insertItemAtIndex(item, index);
}
