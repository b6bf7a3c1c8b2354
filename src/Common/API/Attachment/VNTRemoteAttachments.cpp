/*
 * Connects the list to the one shared attachments cache during its initialisation.
 */
#include "Common/API/Attachment/VNTRemoteAttachments.h"

#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"

void VNTRemoteAttachments::postInit() {
    VNTCommonRemoteList::postInit();
    setCacheWithStorage(VNTRemoteAttachmentsCacheStorage::shared());
}
