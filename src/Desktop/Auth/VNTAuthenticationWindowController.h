#pragma once

#include <string>

#include "Common/API/UI/Auth/Controller/VNTAuthenticationController.h"
#include "appkit/WindowController.h"

class VNTAuthenticationViewController;

// The sign-in window of the desktop application: its content is the sign-in view, whose
// completion it passes through. Main thread only.
class VNTAuthenticationWindowController : public kit::WindowController {
public:
    static constexpr const char* kSceneIdentifier = "AuthenticationWindow";

    using kit::WindowController::WindowController;

    kit::Ref<VNTAuthenticationViewController> authenticationController();
    VNTAuthenticationController::Callback userAccountVerificationCompleted();
    void setUserAccountVerificationCompleted(VNTAuthenticationController::Callback callback);

    // Registers the window in the storyboard, with the sign-in view of the same storyboard as
    // its content; registers the sign-in scenes too.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);
};
