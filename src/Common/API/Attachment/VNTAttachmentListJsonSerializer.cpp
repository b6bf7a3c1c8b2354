/*
 * Turns the parsed JSON answer into the typed attachment vector that VNTAttachmentList stores.
 */
#include "Common/API/Attachment/VNTAttachmentListJsonSerializer.h"

#include "Common/API/Attachment/VNTAttachmentList.h"

std::any VNTAttachmentListJsonSerializer::responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>*) const {
    VNTAttachmentList::Attachments attachments;
    const auto found = object.is_object() ? object.find("attachments") : object.end();
    if (object.is_object() && found != object.end() && found->is_array()) {
        for (const auto& element : *found) {
            attachments.push_back(kit::make<VNTAttachment>(element));
        }
    }
    // The std::any must hold exactly this vector type, or the std::any_cast in
    // VNTAttachmentList::successfulWithResponse yields null.
    return attachments;
}
