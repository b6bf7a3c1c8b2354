/*
 * Joins the embedded compose panel and the message options controller into one options object, and
 * answers the download level from the controller while it lives, else from the account's client
 * info.
 */
#include "Common/API/ComposeOptions/VNTMessageOptions.h"

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"

kit::Ref<VNTMessageOptions> VNTMessageOptions::messageOptionsWithController(
    const kit::Ref<VNTMessageOptionsController>& controller) {
    auto options = kit::make<VNTMessageOptions>();
    // Without a controller the level read is the account's default.
    if (controller) {
        options->setCompose(controller->compose());
        options->setMessage(controller);
    }
    return options;
}

std::uint64_t VNTMessageOptions::fileDownloadAuthorization() const {
    if (auto controller = message()) {
        return controller->fileDownloadAuthorization();
    }
    return static_cast<std::uint64_t>(VantoraCommon::messageDefaultAuthorization(
        VNTApi::shared()->clientInfo().value_or(nlohmann::json::object())));
}
