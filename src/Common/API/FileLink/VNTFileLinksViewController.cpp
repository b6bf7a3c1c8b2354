/*
 * Follows the file-link permission in the client info and keeps list errors out of the error view
 * while links are shown.
 */
#include "Common/API/FileLink/VNTFileLinksViewController.h"

#include "Common/API/NSDictionary+VantoraCommon.h"

kit::Ref<VNTRemoteFileLinks> VNTFileLinksViewController::fileLinks() const {
    return std::dynamic_pointer_cast<VNTRemoteFileLinks>(remoteList());
}

void VNTFileLinksViewController::updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) {
    VNTRemoteListViewController::updateViewsWithClientInfo(clientInfo, setup);
    const bool allowed = VantoraCommon::clientInfoCanUseFileLinks(clientInfo);
    // Compares with the stored state so the hook runs on a change only. The flag starts as false,
    // so a first client info that allows file links calls nothing, while a refusing one calls the
    // hook with false.
    if (fileLinksDisabled_ != !allowed) {
        fileLinksDisabled_ = !allowed;
        updateViewsForFileLinksEnabled(allowed);
    }
}

bool VNTFileLinksViewController::showErrorInErrorView(const kit::Ref<kit::Error>& error) {
    const auto list = remoteList();
    // A missing list counts as an empty one, so its error goes to the base's error view.
    const auto items = list ? list->allItems() : VNTRemoteListItems();
    if (items && !items->empty()) {
        return false;
    }
    return VNTRemoteListViewController::showErrorInErrorView(error);
}
