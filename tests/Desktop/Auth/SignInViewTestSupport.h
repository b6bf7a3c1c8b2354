#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/API/VNTAccount.h"
#include "Desktop/Auth/VNTAuthenticationViewController.h"
#include "Desktop/Auth/VNTAuthenticationWindowController.h"
#include "ScopedTemporaryHome.h"
#include "services/MemoryKeychain.h"
#include "testserver/TestServer.h"

// A signed-out client in a fresh home with an in-memory keychain and a fresh API queue, the
// sign-in scenes registered in a storyboard of the tests, alerts answered at once and kept,
// and a server on loopback when the test starts one.
class SignInViewTest : public testing::Test {
protected:
    static constexpr const char* kBundle = "com.vantora.tests.signin";
    static constexpr const char* kStoryboard = "SignIn";
    static constexpr const char* kEmail = "ann@example.com";
    static constexpr const char* kPassword = "correct horse";

    void SetUp() override;
    void TearDown() override;

    static kit::Ref<VNTAccount> account() { return VNTAccount::shared(); }
    void startServer(testserver::TestServerOptions options = {});
    testserver::TestServer& server() { return *server_; }

    // The desktop sign-in window from the storyboard, loaded but not shown.
    kit::Ref<VNTAuthenticationWindowController> makeSignInWindow();
    // The same, shown, with its sign-in view; the completion counts into `completions`.
    kit::Ref<VNTAuthenticationViewController> showSignInView();
    // Runs the main run loop until the condition holds (bounded, so a broken sign-in fails).
    static bool runMainUntil(const std::function<bool()>& condition,
                             std::chrono::seconds bound = std::chrono::seconds(30));
    static void drainMainRunLoop();
    // The file that pre-fills the server address.
    std::filesystem::path clientConfigFile() const;

    ScopedTemporaryHome home_;
    std::shared_ptr<kit::MemoryKeychain> keychain_ = std::make_shared<kit::MemoryKeychain>();
    std::unique_ptr<testserver::TestServer> server_;
    kit::Ref<VNTAuthenticationWindowController> window_;
    std::vector<std::string> alerts;
    int completions = 0;
};
