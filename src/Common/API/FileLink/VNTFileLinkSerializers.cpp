/*
 * Connects each file-link request class to the serializer that writes its body and reads its
 * answer. Every class owns a separate table, so an entry made for one does not affect another. The
 * installation has to run before the requests are used, because the tables start out empty.
 */
#include "Common/API/FileLink/VNTFileLinkSerializers.h"

#include "Common/API/FileLink/VNTFileLinkCreate.h"
#include "Common/API/FileLink/VNTFileLinkCreateJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkDelete.h"
#include "Common/API/FileLink/VNTFileLinkList.h"
#include "Common/API/FileLink/VNTFileLinkListJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkUpdateDownloadConfirmation.h"
#include "Common/API/FileLink/VNTFileLinkUpdateDownloadConfirmationJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkUpdateExpiresAt.h"
#include "Common/API/FileLink/VNTFileLinkUpdateExpiresAtJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkUpdateRequireAuthentication.h"
#include "Common/API/FileLink/VNTFileLinkUpdateRequireAuthenticationJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

namespace {

// The serializer as both the body writer and the answer reader of the class's JSON format.
void install(VNTApiSerializerTable& table, const kit::Ref<VNTApiJsonSerializer>& serializer) {
    // Both roles share one serializer object, so a serializer must not keep state between writing
    // a body and reading an answer.
    table.setEntry(kVNTApiFormatTypeJSON, {{kApiRequestSerializer, serializer}, {kApiResponsSerializer, serializer}});
}

}  // namespace

// Each serializers() call creates its table on first use, so this does not depend on the order in
// which static objects are initialized.
void VNTInstallFileLinkSerializers() {
    install(VNTFileLinkDelete::serializers(), kit::make<VNTApiJsonSerializer>());
    install(VNTFileLinkCreate::serializers(), kit::make<VNTFileLinkCreateJsonSerializer>());
    install(VNTFileLinkList::serializers(), kit::make<VNTFileLinkListJsonSerializer>());
    install(VNTFileLinkUpdateDownloadConfirmation::serializers(),
            kit::make<VNTFileLinkUpdateDownloadConfirmationJsonSerializer>());
    install(VNTFileLinkUpdateRequireAuthentication::serializers(),
            kit::make<VNTFileLinkUpdateRequireAuthenticationJsonSerializer>());
    install(VNTFileLinkUpdateExpiresAt::serializers(), kit::make<VNTFileLinkUpdateExpiresAtJsonSerializer>());
}
