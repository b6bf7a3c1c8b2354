#include "Common/API/FileLink/VNTFileLinkSerializers.h"

#include "Common/API/FileLink/VNTFileLinkDelete.h"
#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

void VNTInstallFileLinkSerializers() {
    auto json = kit::make<VNTApiJsonSerializer>();
    VNTFileLinkDelete::serializers().setEntry(kVNTApiFormatTypeJSON,
                                              {{kApiRequestSerializer, json}, {kApiResponsSerializer, json}});
}
