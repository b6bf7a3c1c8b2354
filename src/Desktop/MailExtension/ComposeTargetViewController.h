#pragma once

#include "Common/Client/VNTTargetApiController.h"

// The controller inside the compose panel that the Mail extension's delegate shows its
// views in: it makes itself the delegate's panel when its view loads, and at every
// appearance re-reads the account and shows the main view when signed in, the sign-in view
// otherwise. Main thread only.
class ComposeTargetViewController : public VNTTargetApiController {
public:
    static constexpr const char* kSceneIdentifier = "ComposeTarget";

    using VNTTargetApiController::VNTTargetApiController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    using VNTTargetApiController::viewWillAppear;
};
