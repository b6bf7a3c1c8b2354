/*
 * Requests the attachment list, stores the deserialized answer under mutex_ and offers it both as
 * typed attachments and as generic list items.
 */
#include "Common/API/Attachment/VNTAttachmentList.h"

kit::Ref<VNTAttachmentList> VNTAttachmentList::attachmentList() {
    return kit::make<VNTAttachmentList>(URLPath("attachments"));
}

VNTApiSerializerTable& VNTAttachmentList::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTAttachmentList::successfulWithResponse(const std::any& responseObject) {
    const auto* attachments = std::any_cast<Attachments>(&responseObject);
    std::lock_guard lock(mutex_);
    // An answer of another type becomes an empty list, so result() has a value after either
    // outcome.
    result_ = attachments ? *attachments : Attachments{};
}

VNTRemoteListItems VNTAttachmentList::remoteListItems() const {
    const auto attachments = result();
    if (!attachments) {
        // Keeps "no answer yet" distinct from an empty list.
        return std::nullopt;
    }
    return VNTRemoteListItemArray(attachments->begin(), attachments->end());
}

std::optional<VNTAttachmentList::Attachments> VNTAttachmentList::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}
