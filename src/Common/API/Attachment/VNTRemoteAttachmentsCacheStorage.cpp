/*
 * Provides the single shared storage and the operation that fills it, a new one for each request.
 */
#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"

#include "Common/API/Attachment/VNTAttachmentsLoadOperation.h"

kit::Ref<VNTRemoteAttachmentsCacheStorage> VNTRemoteAttachmentsCacheStorage::shared() {
    return sharedInstance<VNTRemoteAttachmentsCacheStorage>();
}

kit::Ref<VNTRemoteListLoadBaseOperation> VNTRemoteAttachmentsCacheStorage::newLoadOperation() const {
    return kit::make<VNTAttachmentsLoadOperation>();
}
