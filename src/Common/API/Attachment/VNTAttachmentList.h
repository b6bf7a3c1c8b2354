#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/VNTApiGetOperation.h"
#include "Framework/RemoteList/VNTRemoteListItemsSource.h"

// The account's uploaded attachments: GET "attachments" below the account's server path.
// Its result is the list in the server's order; none until the request succeeded.
class VNTAttachmentList : public VNTApiGetOperation, public VNTRemoteListItemsSource {
public:
    using Attachments = std::vector<kit::Ref<VNTAttachment>>;
    using VNTApiGetOperation::VNTApiGetOperation;

    static kit::Ref<VNTAttachmentList> attachmentList();

    // Empty until the application installs the JSON serializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void successfulWithResponse(const std::any& responseObject) override;
    VNTRemoteListItems remoteListItems() const override;

    std::optional<Attachments> result() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTAttachmentList>(); }

private:
    mutable std::mutex mutex_;
    std::optional<Attachments> result_;
};
