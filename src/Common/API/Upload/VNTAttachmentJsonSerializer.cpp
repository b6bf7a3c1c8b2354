/*
 * Makes the attachment from the answer's "attachment" member, or from an empty JSON object when
 * the answer lacks it or is no object.
 */
#include "Common/API/Upload/VNTAttachmentJsonSerializer.h"

#include "Common/API/Attachment/VNTAttachment.h"

std::any VNTAttachmentJsonSerializer::responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>*) const {
    static const nlohmann::json none = nlohmann::json::object();
    const auto& attachment = object.is_object() && object.contains("attachment") ? object["attachment"] : none;
    return kit::make<VNTAttachment>(attachment);
}
