/*
 * Runs the sign-in task from the password request to the stored account, against a local test
 * server or a port on which nothing listens. The task logs in, loads the client info with the key
 * it just received, and only then are the account and the keychain filled; a failure in either
 * step leaves the account signed out. The other tests cover the choice of scheme: a refused HTTPS
 * connection may be repeated over HTTP, but only with the automatic choice and for a host that has
 * not signed in over HTTPS before.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../TestLogFolder.h"
#include "ApiTestSupport.h"
#include "Common/API/NSURL+VNTServerOrigin.h"
#include "ConnectionBreakingListener.h"
#include "Common/API/VNTTargetAuthOperation.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "network/DefaultPorts.h"
#include "network/NetworkError.h"

namespace {

using testserver::Endpoint;

// A loopback port on which nothing listens.
int closedPort() {
    // The zeroed sin_port asks the kernel for a free port, and getsockname reads back which one it
    // chose. The socket is bound but never listens, and closing it gives the number up again.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    // The port comes back in network byte order, while the callers print it into a URL.
    return ntohs(address.sin_port);
}

// Starts no server by itself: each test starts one with the options it needs, or none when the
// connection is meant to be refused.
class SignInTest : public ApiServerTest {
protected:
    // Runs the task on a target queue of its own until it has ended and reported.
    kit::Ref<VNTTargetAuthOperation> run(kit::Ref<VNTTargetAuthOperation> task) {
        auto queue = kit::make<VNTTargetOperationQueue>();
        queue->addOperation(task);
        queue->runLoopUntilFinished();
        drainMainRunLoop();
        // The login can succeed and the task still fail later, at the client info, so the key is
        // registered whatever error() says.
        if (auto login = task->retriveApiKey()) {
            TestLogFolder::rememberApiKey(login->token());
        }
        return task;
    }
    // The automatic flag says that the scheme was chosen for the user. Without it a refused HTTPS
    // connection does not lead to a retry over HTTP.
    kit::Ref<VNTTargetAuthOperation> signInTask(const std::string& url, bool automatic,
                                                const std::string& password = kPassword) {
        return VNTTargetAuthOperation::targetAuthOperation(url, automatic, kEmail, password);
    }
    // "https://127.0.0.1:PORT/api/v1" for an HTTP server, and the like.
    std::string withScheme(const std::string& scheme) {
        auto url = server().baseURL();
        return scheme + url.substr(url.find("://"));
    }
    // What the sign-in view stores before it sends the password.
    void TearDown() override {
        // The default ports are shared by the whole process, so a test that redirects them must
        // not leave them behind for the next one.
        kit::DefaultPorts::reset();
        ApiServerTest::TearDown();
    }
    // Saves the address and the user name without a key, so a test can tell what a failed or
    // redirected sign-in keeps from what it changes.
    void rememberServerAndUser(const std::string& url) {
        account()->setApiUrlString(url, false);
        account()->setUsername(kEmail);
        account()->save();
    }
};

TEST_F(SignInTest, SignsInOverHttpsAndStoresTheAccount) {
    testserver::TestServerOptions options;
    options.https = true;
    startServer(options);
    auto task = run(signInTask(server().baseURL(), false));
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());

    auto key = task->retriveApiKey()->token();
    ASSERT_FALSE(key.empty());
    // The key is filed under the server's origin, not under the full API address.
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()), key);
    // A second account object read back from storage shows what was saved, not merely what the
    // shared account holds in memory.
    auto reloaded = kit::make<VNTAccount>();
    reloaded->load();
    EXPECT_EQ(reloaded->serverPath(), server().baseURL());
    EXPECT_FALSE(reloaded->serverPathSchemeAutoSelect());
    EXPECT_EQ(reloaded->username(), kEmail);
    EXPECT_EQ(reloaded->token(), key);
    EXPECT_TRUE(account()->authenticated());

    auto login = server().requests(Endpoint::Login);
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].header("Authorization"), "");
    EXPECT_FALSE(login[0].hasQueryParameter("api_key"));
    // Comparing parsed JSON ignores spacing and member order, but an additional field in the body
    // would fail the test.
    EXPECT_EQ(nlohmann::json::parse(login[0].body),
              nlohmann::json({{"user", {{"email", kEmail}, {"password", kPassword}}}}));
    auto info = server().requests(Endpoint::Account);
    ASSERT_EQ(info.size(), 1u);
    // The server names a key by its label. The client info request must carry the new key in the
    // header and in the query alike.
    EXPECT_EQ(info[0].headerKeyLabel, server().keyLabel(key));
    EXPECT_EQ(info[0].queryKeyLabel, server().keyLabel(key));
    EXPECT_TRUE(VNTApi::shared()->clientInfoLoaded());
}

TEST_F(SignInTest, TheLoginNeverCarriesAKeyTheAccountStillHolds) {
    startServer();
    // Leaves the account with a key from an earlier sign-in, so there is something that could leak
    // into the next login.
    auto oldKey = signIn();
    auto task = run(signInTask(server().baseURL(), false));
    ASSERT_FALSE(task->error());
    auto login = server().requests(Endpoint::Login);
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].headerKeyLabel, "");
    EXPECT_EQ(login[0].queryKeyLabel, "");
    EXPECT_EQ(login[0].formKeyLabel, "");
    // The labels cover the header, the query and the form; searching the raw body finds the old
    // key in any other field.
    EXPECT_EQ(login[0].body.find(oldKey), std::string::npos);
    EXPECT_NE(account()->token(), oldKey);
}

TEST_F(SignInTest, WrongCredentialsFailWithTheServersTextAndKeepTheRememberedUser) {
    startServer();
    rememberServerAndUser(server().baseURL());
    auto task = run(signInTask(server().baseURL(), false, "wrong"));
    ASSERT_TRUE(task->error());
    EXPECT_EQ(VantoraUtils::whyNearest(task->error()), "Invalid email or password");
    // The client info is requested after the login, so a count of zero shows that the task stopped
    // at the rejected password.
    EXPECT_EQ(server().requestCount(Endpoint::Account), 0u);
    EXPECT_FALSE(account()->authenticated());
    EXPECT_EQ(account()->username(), kEmail);
    EXPECT_EQ(account()->serverPath(), server().baseURL());
    EXPECT_FALSE(task->shouldRetryOverHTTP());
}

TEST_F(SignInTest, AServerOlderThanSupportedFailsAndNothingIsStored) {
    startServer();
    // 30512 is one below 30513, the value accepted at the end of this test and the 3.5.13 of the
    // message, so the two runs pin the limit from both sides.
    server().updateClientInfo(kEmail, {{"version_numeric", 30512}});
    auto task = run(signInTask(server().baseURL(), false));
    ASSERT_TRUE(task->error());
    EXPECT_EQ(VantoraUtils::whyNearest(task->error()),
              "This app requires Vantora 3.5.13 or later, please ask your System Administrator to update to a later "
              "version.");
    EXPECT_FALSE(account()->authenticated());
    // The login had already delivered a key when the version was rejected; it must not reach the
    // keychain.
    EXPECT_FALSE(keychain_->contains(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()));

    server().updateClientInfo(kEmail, {{"version_numeric", 30513}});
    EXPECT_FALSE(run(signInTask(server().baseURL(), false))->error());
}

TEST_F(SignInTest, AClientInfoFailureAfterTheLoginStoresNothing) {
    startServer();
    // Only the next request to the Account endpoint fails. The login goes to another endpoint and
    // succeeds, so the task holds a key when it breaks off.
    server().failNext(1, 500, R"({"error":"down"})", Endpoint::Account);
    auto task = run(signInTask(server().baseURL(), false));
    ASSERT_TRUE(task->error());
    EXPECT_FALSE(task->retriveApiKey()->token().empty());
    EXPECT_EQ(task->failedOperation(), task->clientInfo());
    EXPECT_FALSE(account()->authenticated());
}

TEST_F(SignInTest, ARetriedSignInSendsTheKeyOfItsOwnLogin) {
    startServer();
    server().failNext(1, 500, R"({"error":"down"})", Endpoint::Account);
    auto failed = run(signInTask(server().baseURL(), false));
    ASSERT_TRUE(failed->error());
    // copyForRetry() returns a more general type, hence the cast. The copy keeps the address and
    // the user but logs in anew instead of reusing the key of the failed task.
    auto retry = std::dynamic_pointer_cast<VNTTargetAuthOperation>(failed->copyForRetry());
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->apiUrlString(), failed->apiUrlString());
    EXPECT_EQ(retry->username(), kEmail);
    run(retry);
    ASSERT_FALSE(retry->error());
    auto newKey = retry->retriveApiKey()->token();
    EXPECT_NE(newKey, failed->retriveApiKey()->token());
    // The first Account request belongs to the failed task, so the last one is the retry's.
    EXPECT_EQ(server().requests(Endpoint::Account).back().headerKeyLabel, server().keyLabel(newKey));
    EXPECT_EQ(account()->token(), newKey);
}

TEST_F(SignInTest, TheAutomaticChoiceFallsBackToHttpForAServerThatRefusesHttps) {
    startServer();
    // The server takes plain HTTP on the HTTP port; nothing listens on the HTTPS port.
    kit::DefaultPorts::setForScheme("https", closedPort());
    kit::DefaultPorts::setForScheme("http", server().port());
    // The address names no port, so each scheme goes to its own default: https to the closed port,
    // http to the test server. With a port in the address both attempts would reach the same one,
    // since the fallback changes only the scheme.
    const std::string secure = "https://127.0.0.1/api/v1";
    rememberServerAndUser(secure);
    auto first = run(signInTask(secure, true));
    ASSERT_TRUE(first->error());
    EXPECT_TRUE(VNTTargetAuthOperation::isConnectionRefused(first->error()));
    ASSERT_TRUE(first->shouldRetryOverHTTP());
    auto retry = first->operationForHTTPRetry();
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->apiUrlString(), "http://127.0.0.1/api/v1");
    // The automatic choice survives the fallback and is stored with the HTTP address.
    EXPECT_TRUE(retry->apiUrlSchemeAutoSelect());
    run(retry);
    ASSERT_FALSE(retry->error()) << VantoraUtils::whatNearestOrDefault(retry->error());
    // The retry already uses plain HTTP, so the chain ends after two attempts.
    EXPECT_FALSE(retry->operationForHTTPRetry());
    auto reloaded = kit::make<VNTAccount>();
    reloaded->load();
    EXPECT_EQ(reloaded->serverPath(), "http://127.0.0.1/api/v1");
    EXPECT_TRUE(reloaded->serverPathSchemeAutoSelect());
    EXPECT_TRUE(reloaded->authenticated());
    // Plain HTTP does not make a host known to speak HTTPS.
    EXPECT_TRUE(reloaded->knownHosts().value_or(std::set<std::string>{}).empty());
}

TEST_F(SignInTest, NothingListeningOverHttpsAllowsTheFallback) {
    // Nothing serves HTTP at this address either, yet the fallback is allowed: the decision rests
    // on the refused HTTPS attempt alone.
    auto task = run(signInTask("https://127.0.0.1:" + std::to_string(closedPort()) + "/api/v1", true));
    ASSERT_TRUE(task->error());
    EXPECT_TRUE(task->shouldRetryOverHTTP());
}

// The name also selects the set-up in the test body, so renaming a row changes which server it
// meets.
struct SecureFailure {
    const char* name;
    long code;
};

class SecureFailureTest : public SignInTest, public testing::WithParamInterface<SecureFailure> {};

// Every HTTPS failure but a refused connection is shown as it is and never retried in the clear.
TEST_P(SecureFailureTest, IsNeverRetriedInTheClear) {
    const std::string name = GetParam().name;
    ConnectionBreakingListener breaking;
    std::string url;
    if (name == "HandshakeBrokenOff") {
        url = "https://127.0.0.1:" + std::to_string(breaking.port()) + "/api/v1";
    } else {
        testserver::TestServerOptions options;
        // Both options are set for the certificate row only. The remaining row gets a plain HTTP
        // server addressed as https, so the handshake meets an answer that is not TLS.
        options.https = name == "CertificateForAnotherHost";
        options.certificateForWrongHost = options.https;
        startServer(options);
        url = withScheme("https");
    }
    auto task = run(signInTask(url, true));
    ASSERT_TRUE(task->error());
    auto transport = task->error();
    // The task wraps the error of the transport, so the chain is followed down to the URL error
    // domain. If none is found the pointer ends as null, and the assertion stops the test before
    // code() is read.
    while (transport && transport->domain() != kit::kURLErrorDomain) {
        transport = transport->underlyingError();
    }
    ASSERT_TRUE(transport);
    EXPECT_EQ(transport->code(), GetParam().code) << VantoraUtils::whatNearestOrDefault(task->error());
    EXPECT_FALSE(VNTTargetAuthOperation::isConnectionRefused(task->error()));
    EXPECT_FALSE(task->shouldRetryOverHTTP());
    EXPECT_FALSE(task->operationForHTTPRetry());
    EXPECT_FALSE(account()->authenticated());
    // The row with the broken handshake starts no server, so server_ is null there. Its listener
    // must have seen exactly one connection, which rules out a second attempt.
    if (server_) {
        EXPECT_EQ(server().requestCount(Endpoint::Login), 0u);
    } else {
        EXPECT_EQ(breaking.acceptedConnections(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SecureFailureTest,
    testing::Values(SecureFailure{"HandshakeBrokenOff", kit::kURLErrorSecureConnectionFailed},
                    SecureFailure{"PlainServerOnTheHttpsAddress", kit::kURLErrorSecureConnectionFailed},
                    SecureFailure{"CertificateForAnotherHost", kit::kURLErrorServerCertificateUntrusted}),
    [](const testing::TestParamInfo<SecureFailure>& info) { return std::string(info.param.name); });

TEST_F(SignInTest, AHostThatSignedInOverHttpsIsNeverRetriedInTheClear) {
    testserver::TestServerOptions options;
    options.https = true;
    startServer(options);
    ASSERT_FALSE(run(signInTask(server().baseURL(), true))->error());
    auto reloaded = kit::make<VNTAccount>();
    reloaded->load();
    EXPECT_EQ(reloaded->knownHosts(), std::set<std::string>{"127.0.0.1"});

    auto refused = run(signInTask("https://127.0.0.1:" + std::to_string(closedPort()) + "/api/v1", true));
    ASSERT_TRUE(refused->error());
    EXPECT_TRUE(VNTTargetAuthOperation::isConnectionRefused(refused->error()));
    EXPECT_FALSE(refused->shouldRetryOverHTTP());
}

TEST_F(SignInTest, NoFallbackWithoutTheAutomaticChoiceOrForAnHttpAddress) {
    startServer();
    EXPECT_FALSE(run(signInTask(withScheme("https"), false))->shouldRetryOverHTTP());
    // This connection is refused just as an HTTPS one would be, with the automatic choice on, but
    // an HTTP address has nothing left to fall back to.
    auto plain = run(signInTask("http://127.0.0.1:" + std::to_string(closedPort()) + "/api/v1", true));
    ASSERT_TRUE(plain->error());
    EXPECT_FALSE(plain->shouldRetryOverHTTP());
    EXPECT_EQ(server().requestCount(Endpoint::Login), 0u);
}

}  // namespace
