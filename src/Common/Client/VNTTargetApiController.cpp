#include "Common/Client/VNTTargetApiController.h"

#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Framework/VNTTargetOperation.h"
#include "Utilities/NSError+VantoraUtils.h"

VNTTargetApiController::~VNTTargetApiController() {
    if (clientInfoObservation_) {
        kit::NotificationCenter::defaultCenter().removeObserver(*clientInfoObservation_);
    }
}

void VNTTargetApiController::setup() {
    VNTTargetViewController::setup();
    kit::WeakRef<VNTTargetApiController> weakSelf = sharedAs<VNTTargetApiController>();
    clientInfoObservation_ = kit::NotificationCenter::defaultCenter().addObserver(
        VNTClientInfoUpdatedNotification, nullptr, [weakSelf](const kit::Notification& notification) {
            if (auto self = weakSelf.lock()) {
                self->apiClientInfoChangedNotification(notification);
            }
        });
}

void VNTTargetApiController::viewDidLoad() {
    VNTTargetViewController::viewDidLoad();
    if (auto clientInfo = VNTApi::shared()->clientInfo()) {
        _applyClientInfoToViews(*clientInfo);
    }
}

void VNTTargetApiController::apiClientInfoChangedNotification(const kit::Notification& notification) {
    apiClientInfoChanged(notification.value<nlohmann::json>(VNTClientInfoUpdatedClientInfoKey));
}

void VNTTargetApiController::apiClientInfoChanged(const nlohmann::json& clientInfo) {
    _applyClientInfoToViews(clientInfo);
}

void VNTTargetApiController::_applyClientInfoToViews(const nlohmann::json& clientInfo) {
    // Loading the view may apply the loaded client info first; this application then is
    // no longer the first.
    loadViewIfNeeded();
    updateViewsWithClientInfo(clientInfo, !clientInfoApplied_);
    clientInfoApplied_ = true;
}

bool VNTTargetApiController::presentOperationError(const kit::Ref<VNTTargetOperation>& operation) {
    auto failed = operation ? operation->failedOperation() : nullptr;
    if (failed && VantoraUtils::containsAuthError(failed->error())) {
        presentError(operation->error());
        // Shown: the standard presentation answers only whether a recovery was made, and
        // answering that here would have the task present the same error a second time.
        return true;
    }
    return VNTTargetViewController::presentOperationError(operation);
}
