/*
 * Checks what signing out changes on the client and on the server. The task asks for the features
 * without a key, then sends a DELETE to the SAML logout URL with the key it captured when it was
 * made. Since the account forgets its key before the task runs, making the task has to come first.
 * Without a usable logout URL on the account's own server the operation ends with an error and no
 * logout request arrives.
 */
#include <gtest/gtest.h>

#include <string>

#include "ApiTestSupport.h"
#include "Common/API/NSURL+VNTServerOrigin.h"
#include "SignInTestSupport.h"
#include "Common/API/VNTFeatures.h"
#include "Common/API/VNTLogout.h"
#include "Common/API/VNTTargetLogout.h"
#include "Common/Utilities/NSURL+Path.h"
#include "appkit/Alert.h"

namespace {

using testserver::Endpoint;

class SignOutTest : public ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        installSignInSerializers();
        // Answers an alert with OK instead of leaving it waiting, and counts it, so that a test
        // can show the sign-out stayed silent.
        kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>&) -> std::optional<kit::ModalResponse> {
            ++alertsShown_;
            return kit::kModalResponseOK;
        });
    }
    void TearDown() override {
        // The provider captures this, so it has to go before the fixture does.
        kit::Alert::setAnswerProvider(nullptr);
        ApiServerTest::TearDown();
    }
    // Signs out as the application does: the task first, so that it captures the key, then
    // a fresh API queue, then the account forgets the key; the task runs on the new queue.
    kit::Ref<VNTTargetLogout> signOut() {
        auto task = VNTTargetLogout::targetLogout();
        VNTApi::shared()->logOut();
        account()->logOut();
        // The queue is asked for again here; a reference kept from before logOut() would still be
        // the old one.
        apiQueue()->addOperation(task);
        apiQueue()->runLoopUntilFinished();
        drainMainRunLoop();
        return task;
    }
    int alertsShown_ = 0;
};

TEST_F(SignOutTest, EndsTheSamlSessionWithTheKeyCapturedBeforeTheAccountForgotIt) {
    startServer();
    server().announceWebSignIn(true, true);
    auto key = signIn();
    auto task = signOut();
    // The message is evaluated only when the assertion fails, so error() is not null there.
    ASSERT_FALSE(task->error()) << task->error()->localizedDescription();

    EXPECT_FALSE(account()->authenticated());
    EXPECT_FALSE(keychain_->contains(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()));
    auto features = server().requests(Endpoint::Features);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].headerKeyLabel, "");
    auto logout = server().requests(Endpoint::Logout);
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].method, "DELETE");
    EXPECT_EQ(logout[0].path, "/api/v1/saml/logout");
    EXPECT_EQ(logout[0].headerKeyLabel, server().keyLabel(key));
    EXPECT_EQ(logout[0].queryKeyLabel, server().keyLabel(key));
    // The DELETE ended the key on the server as well, not just in the account.
    EXPECT_FALSE(server().isKeyValid(key));
    // Signing out leaves the server and user for the next sign-in.
    EXPECT_EQ(account()->serverPath(), server().baseURL());
    EXPECT_EQ(account()->username(), kEmail);
}

TEST_F(SignOutTest, WithoutASamlLogoutNothingIsSentAfterTheFeaturesAndNothingShown) {
    startServer();
    server().announceWebSignIn(true, false);
    auto key = signIn();
    auto task = signOut();
    // The task reports the missing logout URL as an error, but the user sees nothing of it. The
    // key stays valid on the server because no logout was sent, although the client has forgotten
    // it.
    EXPECT_TRUE(task->error());
    EXPECT_EQ(server().requestCount(Endpoint::Features), 1u);
    EXPECT_EQ(server().requestCount(Endpoint::Logout), 0u);
    EXPECT_TRUE(server().isKeyValid(key));
    EXPECT_FALSE(account()->authenticated());
    EXPECT_EQ(alertsShown_, 0);
}

TEST_F(SignOutTest, AnUnreachableServerLeavesTheClientSignedOutSilently) {
    startServer();
    signIn();
    // Stopping comes after the sign-in, so the task has a key to send but its features request
    // already fails.
    server().stop();
    auto task = signOut();
    EXPECT_TRUE(task->error());
    EXPECT_FALSE(account()->authenticated());
    EXPECT_EQ(alertsShown_, 0);
}

TEST_F(SignOutTest, TheKeyNeverGoesToALogoutUrlOnAnotherServer) {
    // The features come from another server than the account's: its logout URL is refused.
    startServer();
    testserver::TestServer other;
    other.announceWebSignIn(true, true);
    ASSERT_EQ(other.start(), nullptr);
    auto key = signIn();
    auto features = VNTFeatures::featuresWithServerURL(other.baseURL());
    // Made while the account still holds the key and before the features are loaded. The logout
    // reads its URL from them when it runs, so the features request must finish before the logout
    // is queued.
    auto logout = VNTLogout::logoutWithFeatures(features);
    account()->logOut();
    apiQueue()->addOperation(features);
    apiQueue()->runLoopUntilFinished();
    ASSERT_FALSE(features->error());
    apiQueue()->addOperation(logout);
    apiQueue()->runLoopUntilFinished();
    drainMainRunLoop();
    EXPECT_TRUE(logout->error());
    EXPECT_EQ(other.requestCount(Endpoint::Logout), 0u);
    EXPECT_EQ(server().requestCount(Endpoint::Logout), 0u);
    other.stop();
}

}  // namespace
