#include "Common/API/Message/VNTMessageSerializers.h"

#include "Common/API/Message/VNTMessageCompose.h"
#include "Common/API/Message/VNTMessageJsonSerializer.h"
#include "Common/API/VNTApiFormat.h"

void VNTInstallMessageSerializers() {
    auto send = kit::make<VNTMessageJsonSerializer>();
    VNTMessageCompose::serializers().setEntry(kVNTApiFormatTypeJSON,
                                              {{kApiRequestSerializer, send}, {kApiResponsSerializer, send}});
}
