#pragma once

#include "Framework/VNTTargetOperation.h"

// Tells the server at sign-out to end a SAML session the web sign-in may have opened: the
// features request, then the logout with the key captured when the task was made. It has no
// target controller, so a failure reaches no view; the client is signed out locally anyway.
class VNTTargetLogout : public VNTTargetOperation {
public:
    // Make it while the account still holds its key.
    static kit::Ref<VNTTargetLogout> targetLogout();

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTTargetLogout>(); }
};
