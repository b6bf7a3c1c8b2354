#pragma once

#include <string>
#include <vector>

#include "../../../ApiTestSupport.h"
#include "Common/API/UI/Auth/Controller/VNTAuthenticationController.h"
#include "appkit/Window.h"

// A sign-in view as the desktop interface builds it, recording the hooks it is sent.
class RecordingAuthController : public VNTAuthenticationController {
public:
    void loginToHostExternal(const kit::Ref<VNTFeatures>& features) override { external.push_back(features); }
    void authLucky() override {
        ++lucky;
        VNTAuthenticationController::authLucky();
    }
    void authFailed() override {
        ++failed;
        VNTAuthenticationController::authFailed();
    }

    std::vector<kit::Ref<VNTFeatures>> external;
    int lucky = 0;
    int failed = 0;
};

// A signed-out account and a server; the sign-in view with its fields, button, error label
// and credentials in a window; alerts are answered at once and recorded.
class AuthControllerTest : public ApiServerTest {
protected:
    static constexpr double kCredentialsHeight = 100;
    static constexpr double kErrorLabelHeight = 17;

    void SetUp() override;
    void TearDown() override;

    // Builds the view and loads it (the stored account fills the fields).
    void makeController();
    // The press of the sign-in button.
    void press();
    // Presses and waits for the probe's outcome: the web sign-in opened or the credentials shown.
    void pressAndProbe();
    // Presses and waits until the password sign-in has ended and its error, if any, is shown.
    void pressAndSignIn();
    // The server address of this server without its scheme.
    std::string addressWithoutScheme() const;

    kit::Ref<RecordingAuthController> controller_;
    kit::Ref<kit::Window> window_;
    kit::Ref<kit::TextField> serverField_, userField_, passwordField_;
    kit::Ref<kit::Button> button_;
    kit::Ref<IXErrorLabel> label_;
    kit::Ref<kit::View> credentials_;
    std::vector<std::string> alerts_;
    int completions_ = 0;
};
