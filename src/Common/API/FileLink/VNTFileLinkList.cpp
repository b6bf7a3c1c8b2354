/*
 * Fetches the user's file links and holds the decoded result for its readers. A successful answer
 * reaches setResult either as ready-made links or as raw JSON, and remoteListItems later turns the
 * stored links into items. The mutex guards result_ on both sides.
 */
#include "Common/API/FileLink/VNTFileLinkList.h"

#include "Common/API/FileLink/VNTFileLinkListJsonSerializer.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"

kit::Ref<VNTFileLinkList> VNTFileLinkList::newWithLimit(std::int64_t limit) {
    // Null stands for no parameters, while a limit of 20 gives {"limit":20}.
    nlohmann::json params = nullptr;
    if (limit != 0) {
        params = {{"limit", limit}};
    }
    return kit::make<VNTFileLinkList>(URLPath("link", {}, std::move(params)));
}

VNTApiSerializerTable& VNTFileLinkList::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileLinkList::validateSelf(kit::Ref<kit::Error>* error) {
    VNTApiGetOperation::validateSelf(error);
    if (const auto clientInfo = VNTApi::shared()->clientInfo()) {
        VantoraCommon::checkClientInfoCanUseFileLinks(*clientInfo, error);
    }
}

void VNTFileLinkList::successfulWithResponse(const std::any& responseObject) {
    if (const auto* links = std::any_cast<VNTFileLink::Links>(&responseObject)) {
        setResult(*links);
        return;
    }
    // Without the list serializer the answer object itself arrives: its "links" then.
    const auto* object = std::any_cast<nlohmann::json>(&responseObject);
    // An answer of another type becomes null JSON and so stores an empty list, which still counts
    // as a result.
    setResult(VNTFileLinkListJsonSerializer::linksOfAnswer(object ? *object : nlohmann::json()));
}

std::optional<VNTFileLink::Links> VNTFileLinkList::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

void VNTFileLinkList::setResult(std::optional<VNTFileLink::Links> result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
}

VNTRemoteListItems VNTFileLinkList::remoteListItems() const {
    // Works on a copy taken under the lock. No value means not loaded, unlike an empty array.
    const auto links = result();
    if (!links) {
        return std::nullopt;
    }
    return VNTRemoteListItemArray(links->begin(), links->end());
}
