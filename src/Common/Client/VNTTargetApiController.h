#pragma once

#include <atomic>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/NotificationCenter.h"
#include "Framework/VNTTargetViewController.h"

// The base of every view controller whose views follow the account's rights and limits: it
// applies the client info to its views once the view is loaded and again at every client-info
// update, and it shows an authentication failure of its tasks with the standard presentation
// instead of an error view. Main thread only.
class VNTTargetApiController : public VNTTargetViewController {
public:
    using VNTTargetViewController::VNTTargetViewController;
    ~VNTTargetApiController() override;

    // Applies the loaded client info, when there is one.
    void viewDidLoad() override;

    void apiClientInfoChangedNotification(const kit::Notification& notification);
    void apiClientInfoChanged(const nlohmann::json& clientInfo);
    // Loads the view, then applies the client info (with setup the first time only).
    void _applyClientInfoToViews(const nlohmann::json& clientInfo);
    // Hook: set the controls from the client info; setup is true for the first application.
    // Empty here.
    virtual void updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) {}

    // A task whose failed request met an authentication failure (401 or 403) is shown with
    // presentError and counts as shown; any other goes the way of the target chain.
    bool presentOperationError(const kit::Ref<VNTTargetOperation>& operation) override;

    // The client info has been applied to the views.
    bool clientInfoApplied() const { return clientInfoApplied_; }

protected:
    // Starts observing client-info updates.
    void setup() override;

private:
    bool clientInfoApplied_ = false;
    std::optional<kit::NotificationCenter::Token> clientInfoObservation_;
};
