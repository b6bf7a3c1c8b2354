/*
 * Fills the static tables that the list and delete classes return from classSerializers(), under
 * the JSON format key.
 */
#include "Common/API/Attachment/VNTAttachmentSerializers.h"

#include "Common/API/Attachment/VNTAttachmentDelete.h"
#include "Common/API/Attachment/VNTAttachmentList.h"
#include "Common/API/Attachment/VNTAttachmentListJsonSerializer.h"

void VNTInstallAttachmentSerializers() {
    // One instance serves as both request and response serializer; the list needs its own class to
    // build attachments, while the delete uses the base one.
    auto list = kit::make<VNTAttachmentListJsonSerializer>();
    VNTAttachmentList::serializers().setEntry(kVNTApiFormatTypeJSON,
                                              {{kApiRequestSerializer, list}, {kApiResponsSerializer, list}});
    auto json = kit::make<VNTApiJsonSerializer>();
    VNTAttachmentDelete::serializers().setEntry(kVNTApiFormatTypeJSON,
                                                {{kApiRequestSerializer, json}, {kApiResponsSerializer, json}});
}
