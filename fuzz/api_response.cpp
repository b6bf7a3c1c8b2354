// Server answers as the HTTP layer hands them to the serializers: a status, a content type
// and a body. The first byte picks the serializer, the second the status, the third the
// content type; the rest is the body. The client info readers then read the answer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/API/Attachment/VNTAttachmentListJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkCreateJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkListJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkUpdateDownloadConfirmationJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkUpdateExpiresAtJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkUpdateRequireAuthenticationJsonSerializer.h"
#include "Common/API/FileRequest/VNTFileRequestJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTAvailableChunksJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTClientInfoJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTFeaturesJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTRetrieveApiKeyJsonSerializer.h"
#include "Common/API/Message/VNTComposedMessageJsonSerializer.h"
#include "Common/API/Message/VNTMessageJsonSerializer.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/Upload/VNTAttachmentJsonSerializer.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Utilities/NSDictionary+VantoraCommon.h"
#include "network/JSONResponseSerializer.h"

namespace {

// The position in this list is the meaning of an input's first byte: with 16 entries, byte 18
// picks index 2, the client info serializer. Inserting, removing or reordering entries makes saved
// inputs reach other serializers.
std::vector<kit::Ref<kit::HTTPResponseSerializer>> makeSerializers() {
    return {
        kit::make<kit::JSONResponseSerializer>(),
        kit::make<VNTApiJsonSerializer>(),
        kit::make<VNTClientInfoJsonSerializer>(),
        kit::make<VNTFeaturesJsonSerializer>(),
        kit::make<VNTRetrieveApiKeyJsonSerializer>(),
        kit::make<VNTAvailableChunksJsonSerializer>(),
        kit::make<VNTAttachmentListJsonSerializer>(),
        kit::make<VNTAttachmentJsonSerializer>(),
        kit::make<VNTFileLinkCreateJsonSerializer>(),
        kit::make<VNTFileLinkListJsonSerializer>(),
        kit::make<VNTFileLinkUpdateDownloadConfirmationJsonSerializer>(),
        kit::make<VNTFileLinkUpdateExpiresAtJsonSerializer>(),
        kit::make<VNTFileLinkUpdateRequireAuthenticationJsonSerializer>(),
        kit::make<VNTFileRequestJsonSerializer>(),
        kit::make<VNTMessageJsonSerializer>(),
        kit::make<VNTComposedMessageJsonSerializer>(),
    };
}

// Picked by the second byte modulo 11, so byte 14 gives index 3, status 400.
const long kStatuses[] = {200, 201, 204, 400, 401, 403, 404, 409, 422, 500, 503};
const char* const kContentTypes[] = {"application/json; charset=utf-8", "application/json", "text/json",
                                     "text/html", ""};

}  // namespace

// Results are thrown away and every path returns 0, so an input counts as a finding only when it
// crashes, hangs, throws out of here or trips a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and shared by all later inputs, which keeps each run cheap. The log
    // level is set before any serializer exists.
    static const auto serializers = [] {
        VNTGlobalLogLevel = VNTLogLevelOff;
        return makeSerializers();
    }();
    static const auto url = *kit::URL::URLWithString("https://files.example.com/api/v1/answer");
    // Three selector bytes are required, and this check also keeps size - 3 below from wrapping
    // around. Exactly three bytes is valid and means an empty body.
    if (size < 3) {
        return 0;
    }
    const auto& serializer = serializers[data[0] % serializers.size()];
    const long status = kStatuses[data[1] % std::size(kStatuses)];
    const std::string contentType = kContentTypes[data[2] % std::size(kContentTypes)];
    kit::URLRequest::HeaderFields headers;
    // With an empty type the header is left out altogether rather than sent with no value.
    if (!contentType.empty()) {
        headers.emplace_back("Content-Type", contentType);
    }
    auto response = kit::make<kit::HTTPURLResponse>(url, status, headers);
    // Built from pointer and length, so zero bytes inside the body are kept.
    const std::string body(reinterpret_cast<const char*>(data) + 3, size - 3);
    kit::Ref<kit::Error> error;
    serializer->responseObjectForResponse(response, body, &error);
    // The text is built only to run the description code on errors that came from the input.
    if (error) {
        error->localizedDescription();
    }
    // Parsed apart from the serializer's outcome, so the readers run even for a status such as
    // 500. With exceptions off, malformed text gives a discarded value, which is_object() rejects.
    auto clientInfo = nlohmann::json::parse(body, nullptr, false);
    // The depth check must stay ahead of the readers, which then see only objects within the
    // limit.
    if (clientInfo.is_object() && VNTApiJsonSerializer::withinDepthLimit(clientInfo)) {
        VantoraCommon::messageDefaultExpirationDate(clientInfo);
        VantoraCommon::errorDescription(clientInfo);
    }
    return 0;
}
