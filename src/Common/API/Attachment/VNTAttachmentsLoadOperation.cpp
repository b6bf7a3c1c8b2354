#include "Common/API/Attachment/VNTAttachmentsLoadOperation.h"

#include <mutex>

#include "Common/API/Attachment/VNTAttachmentList.h"

namespace {

// One token of each kind for the process, so that the status line counts the loads as one
// kind of work.
constexpr const char* kLoadTokenID = "AttchmentsLoad";

kit::Ref<VNTStringToken> loadToken() {
    static std::once_flag once;
    static kit::Ref<VNTStringToken> token;
    std::call_once(once, [] {
        token = VNTStringToken::tokenWithID(kLoadTokenID, "Downloading attachments list", "Downloading attachments list");
    });
    return token;
}

kit::Ref<VNTStringToken> reloadToken() {
    static std::once_flag once;
    static kit::Ref<VNTStringToken> token;
    std::call_once(once, [] {
        token = VNTStringToken::tokenWithID(kLoadTokenID, "Refreshing attachments list", "Refreshing attachments list");
    });
    return token;
}

}  // namespace

void VNTAttachmentsLoadOperation::setupAPI() {
    VNTRemoteListLoadOperation::setupAPI();
    auto request = VNTAttachmentList::attachmentList();
    setSource(request);
    addOperation(request, 0.0);
    setLoadMessage(loadToken());
    setReloadMessage(reloadToken());
}
