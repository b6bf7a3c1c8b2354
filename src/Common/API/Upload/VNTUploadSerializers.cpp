/*
 * Registers, under the JSON format, a request and a response serializer for each of three upload
 * request classes. The tables belong to the classes, so no request object is needed.
 */
#include "Common/API/Upload/VNTUploadSerializers.h"

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTAvailableChunksJsonSerializer.h"
#include "Common/API/Upload/VNTAttachmentJsonSerializer.h"
#include "Common/API/Upload/VNTAvailableChunks.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/Upload/VNTFileUploadChunkExists.h"
#include "network/HTTPResponseSerializer.h"

void VNTInstallUploadSerializers() {
    // The upload's body is the raw file, so its request serializer is never asked.
    VNTFileUpload::serializers().setEntry(
        kVNTApiFormatTypeJSON, {{kApiRequestSerializer, kit::make<kit::HTTPResponseSerializer>()},
                                {kApiResponsSerializer, kit::make<VNTAttachmentJsonSerializer>()}});
    // One object fills both roles, so any state it keeps is shared between the two.
    auto check = kit::make<VNTApiJsonSerializer>();
    VNTFileUploadChunkExists::serializers().setEntry(kVNTApiFormatTypeJSON,
                                                     {{kApiRequestSerializer, check}, {kApiResponsSerializer, check}});
    // Again one object for both directions, but of the type made for available chunks instead of
    // the general one.
    auto chunks = kit::make<VNTAvailableChunksJsonSerializer>();
    VNTAvailableChunks::serializers().setEntry(kVNTApiFormatTypeJSON,
                                               {{kApiRequestSerializer, chunks}, {kApiResponsSerializer, chunks}});
}
