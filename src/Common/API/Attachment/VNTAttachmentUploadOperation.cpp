/*
 * Sets up an upload in which the row's item and the chunked upload share one placeholder
 * attachment.
 */
#include "Common/API/Attachment/VNTAttachmentUploadOperation.h"

#include "Common/API/Attachment/VNTAttachmentUploadChunked.h"

void VNTAttachmentUploadOperation::setupAPI() {
    VNTAPIUploadOperation::setupAPI();
    const auto url = localURL();
    if (!url) {
        return;  // nothing to upload
    }
    auto placeholder = std::dynamic_pointer_cast<VNTAttachment>(item());
    if (!placeholder) {
        placeholder = VNTAttachment::fileObjectWithLocalURL(*url);
    }
    kit::WeakRef<VNTAttachmentUploadOperation> weakSelf = sharedAs<VNTAttachmentUploadOperation>();
    const auto given = *url;
    // The path is read again whenever the upload asks for it, because localURL can have changed
    // since setup. The weak reference keeps the closure from owning the operation; once that is
    // gone, the URL captured here is used.
    auto upload = VNTAttachmentUploadChunked::newWithLocalAttachment(placeholder, [weakSelf, given] {
        auto self = weakSelf.lock();
        return self ? self->localURL().value_or(given) : given;
    });
    setItem(placeholder);
    setSource(upload);
    addOperation(upload, 1.0);
}
