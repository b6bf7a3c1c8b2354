#pragma once

#include <mutex>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/Upload/VNTFileUploadChunked.h"
#include "Framework/RemoteList/VNTRemoteListItemSource.h"

// The chunked upload of a message attachment (category "message"): on success it yields
// the server's attachment, named and sized as the placeholder that stood for it, with the
// id the server gave.
class VNTAttachmentUploadChunked : public VNTFileUploadChunked, public VNTRemoteListItemSource {
public:
    // Checks the file at once when the client info is loaded.
    static kit::Ref<VNTAttachmentUploadChunked> newWithLocalAttachment(kit::Ref<VNTAttachment> localAttachment,
                                                                      URLFunc urlFunc);

    kit::Ref<VNTApiOperationProtocol> copy() const override;
    // Makes the server's attachment, then the base success event. Main thread.
    void operationSuccessful() override;
    kit::Ref<VNTRemoteListItem> remoteListItem() const override { return attachment(); }

    // The placeholder the list shows while the file uploads.
    kit::Ref<VNTAttachment> localAttachment() const;
    // The server's attachment; none until the upload succeeded.
    kit::Ref<VNTAttachment> attachment() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTAttachmentUploadChunked>(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTAttachment> localAttachment_;
    kit::Ref<VNTAttachment> attachment_;
};
