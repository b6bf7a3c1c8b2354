/*
 * Builds a file request, checks it against the account's client info and keeps its settings and
 * the server's reply. The settings live twice, in the request data that is posted and in source_,
 * and the factory and createRequest update both together. The mutex guards source_ and result_,
 * which callers receive as copies.
 */
#include "Common/API/FileRequest/VNTFileRequest.h"

#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"
#include "Utilities/NSDate+VantoraUtils.h"

kit::Ref<VNTFileRequest> VNTFileRequest::newFileRequestWithRecipient(const std::optional<std::string>& recipient,
                                                                     const std::optional<std::string>& subject,
                                                                     const std::optional<std::string>& text,
                                                                     const std::optional<Date>& expireDate,
                                                                     bool bccMyself) {
    using namespace VantoraCommon;
    VNTFileRequestSettings settings = nlohmann::json::object();
    setFileRequestRecipient(settings, recipient);
    setFileRequestSubject(settings, subject);
    setFileRequestText(settings, text);
    setFileRequestExpireDate(settings, expireDate ? std::optional(VNTFileLinksView::stringWithApiDate(*expireDate))
                                                  : std::nullopt);
    setFileRequestBccMyself(settings, bccMyself);
    // The path takes the settings before the next line moves them away; the other order would post
    // an emptied body.
    auto request = kit::make<VNTFileRequest>(URLPath("requests", settings));
    request->setSource(std::move(settings));
    return request;
}

VNTApiSerializerTable& VNTFileRequest::serializers() {
    // Built on the first call and shared by all requests of this class, so it does not depend on
    // the order in which static objects are initialized.
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileRequest::validateSelf(kit::Ref<kit::Error>* error) {
    VNTApiPostOperation::validateSelf(error);
    if (const auto clientInfo = api()->clientInfo()) {
        VantoraCommon::checkClientInfoCanUseFileRequests(*clientInfo, error);
    }
}

std::optional<kit::URLRequest> VNTFileRequest::createRequest(kit::Ref<kit::Error>* error) {
    auto settings = source();
    const auto clientInfo = api()->clientInfo();
    // An expiry already named is kept, so a second call, or a copy of a request that went through
    // here, does not shift the day. With a default of 7 days, a request created on 2024-03-10 gets
    // "2024-03-17". Without client info the key stays out.
    if (!VantoraCommon::fileRequestExpireDate(settings) && clientInfo) {
        const auto days = VantoraCommon::fileRequestDefaultExpiration(*clientInfo);
        VantoraCommon::setFileRequestExpireDate(
            settings, VNTFileLinksView::stringWithApiDate(VantoraUtils::dateByAddingNumberOfDays(
                          std::chrono::system_clock::now(), static_cast<long>(days))));
        // The data is set first because the move empties settings. Updating both keeps source()
        // equal to what is sent.
        setData(settings);
        setSource(std::move(settings));
    }
    return VNTApiPostOperation::createRequest(error);
}

void VNTFileRequest::successfulWithResponse(const std::any& responseObject) {
    VNTApiPostOperation::successfulWithResponse(responseObject);
    // The pointer form of any_cast gives null for another type where the reference form would
    // throw; result_ then becomes JSON null.
    const auto* request = std::any_cast<nlohmann::json>(&responseObject);
    std::lock_guard lock(mutex_);
    result_ = request ? *request : nlohmann::json();
}

kit::Ref<VNTApiOperationProtocol> VNTFileRequest::copy() const {
    auto made = VNTApiPostOperation::copy();
    if (auto request = std::dynamic_pointer_cast<VNTFileRequest>(made)) {
        // The base knows nothing of source_. Without this line the copy would start with empty
        // settings, and createRequest would find no expiry and replace the data with one holding
        // the default expiry alone.
        request->setSource(source());
    }
    return made;
}

VNTFileRequestSettings VNTFileRequest::source() const {
    std::lock_guard lock(mutex_);
    return source_;
}

void VNTFileRequest::setSource(VNTFileRequestSettings source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

nlohmann::json VNTFileRequest::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}
