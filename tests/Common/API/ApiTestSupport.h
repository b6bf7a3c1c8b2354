#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "ScopedTemporaryHome.h"
#include "foundation/RunLoop.h"
#include "services/MemoryKeychain.h"
#include "testserver/TestServer.h"

// What the application does at launch for the requests under test: the JSON format on the
// API and the serializers of the sign-in and client-info requests.
void installApiFormat();

// A signed-out account in a fresh home with an in-memory keychain, and a fresh API queue.
// Tear-down waits until the API queue has run everything.
class ApiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static kit::Ref<VNTAccount> account() { return VNTAccount::shared(); }
    static kit::Ref<VNTApiOperationQueue> apiQueue() { return VNTApi::shared()->queue(); }
    // Runs queued main-thread work until nothing is left.
    static void drainMainRunLoop() { kit::RunLoop::current()->drain(); }

    ScopedTemporaryHome home_;
    std::shared_ptr<kit::MemoryKeychain> keychain_ = std::make_shared<kit::MemoryKeychain>();
};

// ApiTest with a local API server (HTTP unless told otherwise) holding one user.
class ApiServerTest : public ApiTest {
protected:
    static constexpr const char* kEmail = "ann@example.com";
    static constexpr const char* kPassword = "correct horse";

    void SetUp() override;
    void TearDown() override;

    // Starts a server with the options; an HTTPS server's authority is trusted.
    void startServer(testserver::TestServerOptions options = {});
    testserver::TestServer& server() { return *server_; }
    // The account signed in to the server with a fresh key, as a sign-in leaves it.
    std::string signIn();
    // A key the server issued, remembered for the log check.
    std::string issueKey();

    std::unique_ptr<testserver::TestServer> server_;
};
