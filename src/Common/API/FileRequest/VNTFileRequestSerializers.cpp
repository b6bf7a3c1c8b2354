/*
 * Registers two instances of one class under the JSON format: one builds the body as request
 * serializer, the other reads the answer as response serializer.
 */
#include "Common/API/FileRequest/VNTFileRequestSerializers.h"

#include "Common/API/FileRequest/VNTFileRequest.h"
#include "Common/API/FileRequest/VNTFileRequestJsonSerializer.h"
#include "Common/API/VNTApiFormat.h"

void VNTInstallFileRequestSerializers() {
    VNTFileRequest::serializers().setEntry(kVNTApiFormatTypeJSON,
                                           {{kApiRequestSerializer, kit::make<VNTFileRequestJsonSerializer>()},
                                            {kApiResponsSerializer, kit::make<VNTFileRequestJsonSerializer>()}});
}
