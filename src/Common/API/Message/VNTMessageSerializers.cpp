#include "Common/API/Message/VNTMessageSerializers.h"

#include "Common/API/Message/VNTMessageCompose.h"
#include "Common/API/Message/VNTMessageJsonSerializer.h"
#include "Common/API/Message/VNTMessageList.h"
#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "Common/API/VNTApiFormat.h"

void VNTInstallMessageSerializers() {
    auto send = kit::make<VNTMessageJsonSerializer>();
    VNTMessageCompose::serializers().setEntry(kVNTApiFormatTypeJSON,
                                              {{kApiRequestSerializer, send}, {kApiResponsSerializer, send}});
    // The inbox and the sent list share their base's table; each slot gets a serializer of its own.
    VNTMessageList::serializers().setEntry(kVNTApiFormatTypeJSON,
                                           {{kApiRequestSerializer, kit::make<VNTApiJsonSerializer>()},
                                            {kApiResponsSerializer, kit::make<VNTApiJsonSerializer>()}});
}
