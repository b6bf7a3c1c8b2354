/*
 * Ties a chunked upload to its local placeholder and, on success, combines that placeholder with
 * the returned id into the server's attachment.
 */
#include "Common/API/Attachment/VNTAttachmentUploadChunked.h"

kit::Ref<VNTAttachmentUploadChunked> VNTAttachmentUploadChunked::newWithLocalAttachment(
    kit::Ref<VNTAttachment> localAttachment, URLFunc urlFunc) {
    auto upload = kit::make<VNTAttachmentUploadChunked>();
    upload->localAttachment_ = std::move(localAttachment);
    upload->setUrlFunc(std::move(urlFunc));
    upload->setCategory("message");
    // Runs last, when placeholder, URL function and category are already set.
    upload->validateFileIfPossible();
    return upload;
}

kit::Ref<VNTApiOperationProtocol> VNTAttachmentUploadChunked::copy() const {
    auto made = VNTFileUploadChunked::copy();
    if (auto upload = std::dynamic_pointer_cast<VNTAttachmentUploadChunked>(made)) {
        // Read before locking the copy, so the two uploads' mutexes are not held together. The
        // finished attachment_ is not carried over.
        auto local = localAttachment();
        std::lock_guard lock(upload->mutex_);
        upload->localAttachment_ = std::move(local);
    }
    return made;
}

void VNTAttachmentUploadChunked::operationSuccessful() {
    if (auto local = localAttachment()) {
        auto uploaded = kit::make<VNTAttachment>(*local, result());
        std::lock_guard lock(mutex_);
        attachment_ = std::move(uploaded);
    }
    // Comes after the attachment is stored, so whoever reacts to the success event already finds
    // it. Without a placeholder attachment() stays null, but the event still follows.
    VNTFileUploadChunked::operationSuccessful();
}

kit::Ref<VNTAttachment> VNTAttachmentUploadChunked::localAttachment() const {
    std::lock_guard lock(mutex_);
    return localAttachment_;
}

kit::Ref<VNTAttachment> VNTAttachmentUploadChunked::attachment() const {
    std::lock_guard lock(mutex_);
    return attachment_;
}
