/*
 * Builds the delete request for one attachment id and keeps one serializer table for the whole
 * class.
 */
#include "Common/API/Attachment/VNTAttachmentDelete.h"

#include "Common/API/NSString+VNTApiPath.h"

kit::Ref<VNTAttachmentDelete> VNTAttachmentDelete::newWithID(const std::string& attachmentId) {
    // Encoding comes before joining, so a slash inside the id cannot add a path level.
    return kit::make<VNTAttachmentDelete>(URLPath("attachments/" + VantoraCommon::apiPathSegment(attachmentId)));
}

VNTApiSerializerTable& VNTAttachmentDelete::serializers() {
    static VNTApiSerializerTable table;
    return table;
}
