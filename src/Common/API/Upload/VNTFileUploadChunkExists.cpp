/*
 * Turns the question about one part into request parameters and the answer into a flag. The flag
 * starts false and is written only when a response is handled as successful, so a failed request
 * reads as "not held".
 */
#include "Common/API/Upload/VNTFileUploadChunkExists.h"

namespace {

constexpr long kStatusHeld = 200;

}  // namespace

kit::Ref<VNTFileUploadChunkExists> VNTFileUploadChunkExists::newWithChunkURL(const kit::URL&,
                                                                             const std::string& fileName,
                                                                             std::uint64_t index, std::uint64_t count) {
    // The numbers travel as decimal text; sendParts counts from 0, so the last of three parts is
    // chunk "2" of "3".
    nlohmann::json params = {
        {"filename", fileName}, {"chunks", std::to_string(count)}, {"chunk", std::to_string(index)}};
    return kit::make<VNTFileUploadChunkExists>(URLPath("attachments/upload", {}, std::move(params)));
}

VNTApiSerializerTable& VNTFileUploadChunkExists::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileUploadChunkExists::successfulWithResponse(const std::any& responseObject) {
    VNTApiGetOperation::successfulWithResponse(responseObject);
    const auto answer = response();
    // A missing response also gives false.
    exists_ = answer && answer->statusCode() == kStatusHeld;
}
