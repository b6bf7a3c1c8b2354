/*
 * Prepares the request that turns an uploaded attachment into a download link, and keeps the link
 * that comes back. The factories differ only in the block that yields the attachment id; the
 * expiry block is the same for all of them. Neither block is called until the serializer builds
 * the body, so an upload must have its result by then.
 */
#include "Common/API/FileLink/VNTFileLinkCreate.h"

#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/Upload/VNTFileUploadChunked.h"
#include "Common/API/VNTApi.h"
#include "Utilities/NSDate+VantoraUtils.h"

namespace {

// The default expiry counted from the moment the body is built, with the client info of then.
std::string defaultExpiringDate() {
    return VNTFileLinkCreate::defaultExpiringDateString(VNTApi::shared()->clientInfo().value_or(nlohmann::json()),
                                                        std::chrono::system_clock::now());
}

}  // namespace

VNTFileLinkCreate::VNTFileLinkCreate(StringFunc attachmentIDFunc)
    : VNTApiPostOperation(URLPath("link", Data{std::move(attachmentIDFunc), defaultExpiringDate})) {}

kit::Ref<VNTFileLinkCreate> VNTFileLinkCreate::newWithAttachmentID(const std::string& attachmentID) {
    return kit::make<VNTFileLinkCreate>([attachmentID] { return attachmentID; });
}

kit::Ref<VNTFileLinkCreate> VNTFileLinkCreate::newWithUpload(const kit::Ref<VNTFileUpload>& upload) {
    // A null upload yields an empty id, which the serializer refuses before anything is sent.
    return kit::make<VNTFileLinkCreate>([upload] { return upload ? upload->result() : std::string(); });
}

kit::Ref<VNTFileLinkCreate> VNTFileLinkCreate::newWithChunkedUpload(const kit::Ref<VNTFileUploadChunked>& upload) {
    return kit::make<VNTFileLinkCreate>([upload] { return upload ? upload->result() : std::string(); });
}

std::string VNTFileLinkCreate::defaultExpiringDateString(const nlohmann::json& clientInfo,
                                                         std::chrono::system_clock::time_point now) {
    // With 14 days, a link created on 25 January expires on 8 February.
    const auto days = static_cast<long>(VantoraCommon::fileLinkDefaultExpiration(clientInfo));
    return VNTFileLinksView::stringWithApiDate(VantoraUtils::dateByAddingNumberOfDays(now, days));
}

VNTApiSerializerTable& VNTFileLinkCreate::serializers() {
    // One table serves the whole class and is made on the first call, so a serializer installed
    // through the returned reference is seen by every create.
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileLinkCreate::validateSelf(kit::Ref<kit::Error>* error) {
    VNTApiPostOperation::validateSelf(error);
    if (const auto clientInfo = VNTApi::shared()->clientInfo()) {
        VantoraCommon::checkClientInfoCanUseFileLinks(*clientInfo, error);
    }
}

void VNTFileLinkCreate::successfulWithResponse(const std::any& responseObject) {
    // The pointer form of any_cast gives null instead of throwing when the answer holds another
    // type; link() then keeps what it had.
    if (const auto* link = std::any_cast<kit::Ref<VNTFileLink>>(&responseObject)) {
        setLink(*link);
    }
}

kit::Ref<VNTFileLink> VNTFileLinkCreate::link() const {
    std::lock_guard lock(mutex_);
    return link_;
}

void VNTFileLinkCreate::setLink(kit::Ref<VNTFileLink> link) {
    std::lock_guard lock(mutex_);
    link_ = std::move(link);
}
