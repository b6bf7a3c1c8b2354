/*
 * Prepares the surroundings of a sign-in test and takes them down again. SetUp puts process-wide
 * pieces in place, namely the keychain, the sign-in scenes and the alert provider, and TearDown
 * removes them after pending work has run out. In between a test may call startServer, then
 * showSignInView, and waits with runMainUntil while the main run loop delivers results.
 */
#include "SignInViewTestSupport.h"

#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Common/Target/Application/VNTCommonApplication.h"
#include "Common/Utilities/NSURL+Path.h"
#include "appkit/Alert.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "network/TrustSettings.h"

void SignInViewTest::SetUp() {
    // Replaced before the account loads, so that loading does not touch the user's own keychain.
    kit::Keychain::setDefaultKeychain(keychain_);
    account()->load();
    // The format and serializers as the application installs them at launch.
    kit::make<VNTCommonApplication>()->installFormat();
    VNTApi::shared()->install();
    VNTAuthenticationWindowController::registerScene(kBundle, kStoryboard);
    kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        alerts.push_back(alert->messageText());
        return kit::kModalResponseOK;
    });
}

void SignInViewTest::TearDown() {
    for (const auto& window : kit::Window::windows()) {
        window->orderOut();
    }
    window_.reset();
    // Unfinished operations and their callbacks run out here, while the server, the alert provider
    // and the keychain are still in place.
    VNTApi::shared()->queue()->runLoopUntilFinished();
    drainMainRunLoop();
    kit::Alert::setAnswerProvider(nullptr);
    kit::Storyboard::unregisterStoryboard(kBundle, kStoryboard);
    if (server_) {
        server_->stop();
    }
    kit::TrustSettings::setAdditionalCertificatesFile("");
    kit::Keychain::setDefaultKeychain(nullptr);
}

void SignInViewTest::startServer(testserver::TestServerOptions options) {
    server_ = std::make_unique<testserver::TestServer>(options);
    server_->addUser(kEmail, kPassword);
    // A failed assertion returns from this function only; the calling test goes on.
    ASSERT_EQ(server_->start(), nullptr);
    if (options.https) {
        // The client has to trust the server's own CA file before an HTTPS connection can succeed.
        ASSERT_EQ(kit::TrustSettings::setAdditionalCertificatesFile(server_->caFilePath().string()), nullptr);
    }
}

kit::Ref<VNTAuthenticationWindowController> SignInViewTest::makeSignInWindow() {
    auto board = kit::Storyboard::storyboardWithName(kStoryboard, kBundle);
    auto controller = std::dynamic_pointer_cast<VNTAuthenticationWindowController>(
        board ? board->instantiateControllerWithIdentifier(VNTAuthenticationWindowController::kSceneIdentifier)
              : nullptr);
    EXPECT_TRUE(controller);
    if (controller) {
        controller->window();
    }
    return controller;
}

kit::Ref<VNTAuthenticationViewController> SignInViewTest::showSignInView() {
    window_ = makeSignInWindow();
    if (!window_) {
        return nullptr;
    }
    window_->setUserAccountVerificationCompleted([this] { ++completions; });
    window_->showWindow();
    return window_->authenticationController();
}

bool SignInViewTest::runMainUntil(const std::function<bool()>& condition, std::chrono::seconds bound) {
    return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + bound);
}

void SignInViewTest::drainMainRunLoop() {
    // One block may queue another, so passes repeat until one finds nothing to do. The limit of
    // 100 keeps blocks that go on queueing from hanging the test.
    for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
    }
}

std::filesystem::path SignInViewTest::clientConfigFile() const {
    return std::filesystem::path(Path::applicationDirectory().path()) /
           VNTAuthenticationViewController::kClientConfigFileName;
}
