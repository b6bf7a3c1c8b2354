/*
 * Builds the sign-in view in a window and drives it as a user would, by pressing the button and
 * running the main run loop until the outcome is in. SetUp must come before makeController, since
 * it installs the serializers and the answers to alerts. The waiting helpers compare the
 * controller's recorded hooks with their state before the press.
 */
#include "AuthControllerTestSupport.h"

#include "../../../SignInTestSupport.h"
#include "appkit/Alert.h"
#include "foundation/RunLoop.h"

void AuthControllerTest::SetUp() {
    ApiServerTest::SetUp();
    installSignInSerializers();
    // Each alert is answered OK without being shown, and its text is kept for the test to compare.
    kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        alerts_.push_back(alert->messageText());
        return kit::kModalResponseOK;
    });
}

void AuthControllerTest::TearDown() {
    if (window_) {
        window_->orderOut();
    }
    // The controller and window go before the run loop is drained, so pending work finds them
    // released. The alert answers are removed after that, because the provider uses this fixture.
    controller_.reset();
    window_.reset();
    drainMainRunLoop();
    kit::Alert::setAnswerProvider(nullptr);
    ApiServerTest::TearDown();
}

void AuthControllerTest::makeController() {
    controller_ = kit::make<RecordingAuthController>();
    auto root = kit::make<kit::View>(kit::Rect{0, 0, 400, 300});
    serverField_ = kit::make<kit::TextField>();
    userField_ = kit::make<kit::TextField>();
    passwordField_ = kit::make<kit::TextField>();
    button_ = kit::make<kit::Button>();
    label_ = kit::make<IXErrorLabel>(kit::Rect{0, 0, 400, kErrorLabelHeight});
    credentials_ = kit::make<kit::View>(kit::Rect{0, 0, 400, kCredentialsHeight});
    credentials_->addSubview(userField_);
    credentials_->addSubview(passwordField_);
    // The credentials start hidden, so the first press probes the server instead of signing in.
    credentials_->setHidden(true);
    for (const auto& view : std::vector<kit::Ref<kit::View>>{serverField_, label_, button_, credentials_}) {
        root->addSubview(view);
    }
    controller_->setServerPathTextField(serverField_);
    controller_->setUsernameTextField(userField_);
    controller_->setPasswordTextField(passwordField_);
    controller_->setLoginButton(button_);
    controller_->setErrorLabel(label_);
    controller_->setCredentialsView(credentials_);
    controller_->setUserAccountVerificationCompleted([this] { ++completions_; });
    controller_->setViewLoader([root](kit::ViewController&) { return root; });
    window_ = kit::make<kit::Window>(kit::Rect{0, 0, 400, 300});
    window_->setContentViewController(controller_);
    controller_->loadViewIfNeeded();
}

void AuthControllerTest::press() {
    controller_->onLoginButtonAction(button_);
}

void AuthControllerTest::pressAndProbe() {
    // Taken before the press, so that a hand-over recorded earlier does not end the wait.
    const auto opened = controller_->external.size();
    press();
    ASSERT_TRUE(runMainUntil([&] {
        return !controller_->connecting() &&
               (controller_->external.size() > opened || controller_->credentialsVisible());
    }));
    drainMainRunLoop();
}

void AuthControllerTest::pressAndSignIn() {
    // The sum of both hooks rises whichever way the sign-in ends.
    const auto ended = controller_->lucky + controller_->failed;
    press();
    ASSERT_TRUE(runMainUntil([&] { return controller_->lucky + controller_->failed > ended; }));
    // The error is presented after the task's last event.
    runMainUntil([] { return !kit::RunLoop::current()->drain(); });
}

std::string AuthControllerTest::addressWithoutScheme() const {
    auto url = server_->baseURL();
    return url.substr(url.find("://") + 3);
}
