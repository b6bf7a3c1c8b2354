/*
 * Runs single GET and POST requests against the test server and checks both sides of each
 * exchange: what the server received, above all where the key travels, and how the request ends
 * for its caller and for the saved account. Most tests sign in, load the client info and clear the
 * server's records first, so that one request under test leaves one record. Failures are set on
 * the server before the request is enqueued. Keys are compared through the labels the server gives
 * them, where an empty label means no key was found.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "../TestLogFolder.h"
#include "ApiTestSupport.h"
#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "TestRequests.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "network/NetworkError.h"

namespace {

using nlohmann::json;
using testserver::Endpoint;

class ApiOperationTest : public ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        installTestRequestSerializers();
        startServer();
    }

    // A template, so the caller gets its concrete request type back and can read members such as
    // failure. It returns after a failure as well; checking error() is up to the caller.
    template <class Request>
    kit::Ref<Request> run(kit::Ref<Request> request) {
        request->enqueue();
        request->waitUntilCompleted();
        return request;
    }
    // The count is a non-fatal expectation, so the code goes on after a mismatch. With no record
    // an empty one is returned, since calling front() on an empty vector is undefined.
    testserver::RecordedRequest only(Endpoint endpoint) {
        auto records = server().requests(endpoint);
        EXPECT_EQ(records.size(), 1u) << testserver::endpointName(endpoint);
        return records.empty() ? testserver::RecordedRequest{} : records.front();
    }
    // Signed in with the client info already loaded, so only the request under test is sent.
    std::string signInLoaded() {
        auto key = signIn();
        run(VNTClientInfo::clientInfo());
        EXPECT_TRUE(VNTApi::shared()->clientInfoLoaded());
        // Drops the Account request just made, so counts in the tests start from zero.
        server().clearRecords();
        return key;
    }
};

TEST_F(ApiOperationTest, RelativePathsJoinTheServerPathWithOneSlash) {
    for (const char* serverPath : {"https://files.example.com/api/v1", "https://files.example.com/api/v1/"}) {
        account()->setServerPath(serverPath);
        // The address is read from a request that is never enqueued, so the example host is not
        // contacted.
        EXPECT_EQ(kit::make<TestGet>(VNTApiOperation::URLPath("account"))->urlString(),
                  "https://files.example.com/api/v1/account");
    }
}

TEST_F(ApiOperationTest, GetCarriesTheKeyInTheBasicHeaderAndTheQuery) {
    auto key = signInLoaded();
    auto request = run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments", {}, {{"limit", 5}})));
    ASSERT_FALSE(request->error()) << VantoraUtils::whatNearestOrDefault(request->error());
    auto record = only(Endpoint::AttachmentList);
    EXPECT_EQ(record.headerKeyLabel, server().keyLabel(key));
    EXPECT_EQ(record.queryKeyLabel, server().keyLabel(key));
    // The number 5 arrives as text, as query parameters do.
    EXPECT_EQ(record.queryParameter("limit"), "5");
    EXPECT_EQ(record.header("Accept"), kVNTApiFormatContentTypeJSON);
    EXPECT_TRUE(request->endedOnMainThread);
    EXPECT_TRUE(std::any_cast<json>(request->result).contains("attachments"));
}

// With a JSON body the key must stay out of both the address and the body. The body then arrives
// exactly as given, and its length matches the dumped text.
TEST_F(ApiOperationTest, PostWithAJsonBodyCarriesTheKeyInTheHeaderOnly) {
    auto key = signInLoaded();
    json body = {{"link", {{"attachment", "none"}, {"expires_at", "2030-01-01"}}}};
    run(kit::make<TestPost>(VNTApiOperation::URLPath("link", body)));
    auto record = only(Endpoint::LinkCreate);
    EXPECT_EQ(record.headerKeyLabel, server().keyLabel(key));
    EXPECT_EQ(record.queryKeyLabel, "");
    EXPECT_EQ(record.formKeyLabel, "");
    EXPECT_EQ(record.header("Content-Type"), kVNTApiFormatContentTypeJSON);
    EXPECT_EQ(record.header("Content-Length"), std::to_string(body.dump().size()));
    EXPECT_EQ(json::parse(record.body), body);
}

TEST_F(ApiOperationTest, PostWithoutABodyKeepsTheFormBodyWithTheKey) {
    auto key = signInLoaded();
    // The second argument, the JSON body, is empty here, so the parameters of the third go into a
    // form body. In a GET the same argument ends up in the query.
    run(kit::make<TestPost>(VNTApiOperation::URLPath("link", {}, {{"note", "a b&c"}})));
    auto record = only(Endpoint::LinkCreate);
    EXPECT_EQ(record.formKeyLabel, server().keyLabel(key));
    EXPECT_EQ(record.headerKeyLabel, server().keyLabel(key));
    // rfind with position 0 tests for a prefix, so a charset after the type is accepted.
    EXPECT_EQ(record.header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
    // The space becomes %20 and the ampersand %26. Left as it is, the ampersand would end the
    // value after "a b" and start a new parameter.
    EXPECT_NE(record.body.find("note=a%20b%26c"), std::string::npos) << record.body;
}

// An exception among the GET requests: this path gets the key in the header alone, while
// attachments carries it in the query too.
TEST_F(ApiOperationTest, AvailableChunksCarriesNoKeyParameterButTheHeader) {
    auto key = signInLoaded();
    run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments/available_chunks", {}, {{"name", "f.bin"}})));
    auto record = only(Endpoint::AvailableChunks);
    EXPECT_FALSE(record.hasQueryParameter("api_key"));
    EXPECT_EQ(record.headerKeyLabel, server().keyLabel(key));
}

TEST_F(ApiOperationTest, WithoutAKeyNeitherHeaderNorParameterIsSent) {
    account()->setApiUrlString(server().baseURL(), false);
    auto request = run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments")));
    auto record = only(Endpoint::AttachmentList);
    // header() gives an empty string for a header that was not sent.
    EXPECT_EQ(record.header("Authorization"), "");
    EXPECT_FALSE(record.hasQueryParameter("api_key"));
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->code(), 401);
    EXPECT_EQ(VantoraUtils::whyNearest(request->error()), "The API key is missing");
}

// The address is set before the request is made, because a request is tied to the server it was
// made for. Only the key comes later, and it must still be picked up.
TEST_F(ApiOperationTest, TheKeyIsReadWhenTheRequestStartsNotWhenItIsMade) {
    account()->setApiUrlString(server().baseURL(), false);
    auto request = kit::make<TestGet>(VNTApiOperation::URLPath("attachments"));
    auto key = signInLoaded();
    run(request);
    EXPECT_EQ(only(Endpoint::AttachmentList).headerKeyLabel, server().keyLabel(key));
}

// The request keeps the address it was made with and so still reaches the test server. The key now
// belongs to another server and must not be sent there.
TEST_F(ApiOperationTest, ARequestMadeForTheFormerServerCarriesNoKeyOfTheNextSignIn) {
    signInLoaded();
    auto request = kit::make<TestGet>(VNTApiOperation::URLPath("attachments"));
    // Signed in to another server before the request starts.
    account()->setApiUrlString("https://files.example.com/api/v1", false);
    account()->setToken("key-of-another-server-0f3c9a");
    run(request);
    auto record = only(Endpoint::AttachmentList);
    EXPECT_EQ(record.header("Authorization"), "");
    EXPECT_FALSE(record.hasQueryParameter("api_key"));
    // Its refusal tells nothing about the account of the other server.
    EXPECT_EQ(account()->token(), "key-of-another-server-0f3c9a");
}

TEST_F(ApiOperationTest, AKeyEchoedInAServersErrorTextReachesNoErrorAndNoLogFile) {
    auto key = signInLoaded();
    // The key appears twice, once as plain text and once as a parameter, and both forms have to be
    // replaced.
    const nlohmann::json echo = {{"error", "The key " + key + " is not valid (api_key=" + key + ")"}};
    server().failNext(1, 400, echo.dump(), Endpoint::AttachmentList);
    auto request = run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments")));
    auto error = request->error();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedFailureReason(), "The key <redacted> is not valid (api_key=<redacted>)");
    EXPECT_EQ(request->failure, error);
    // The log is written out first, or the searches below could miss lines that are still pending.
    VNTLog::shared()->flush();
    EXPECT_TRUE(TestLogFolder::filesContainingAny(TestLogFolder::folder(), {key}).empty());
    // Shows that the error text did reach the log. Without this, the search for the key would also
    // pass on an empty folder.
    EXPECT_FALSE(TestLogFolder::filesContainingAny(TestLogFolder::folder(), {"The key <redacted>"}).empty());
}

TEST_F(ApiOperationTest, ServerErrorTextsBecomeTheErrorAndNoTextHoldsTheKey) {
    auto key = signInLoaded();
    // Here the server sends a list under "errors"; other tests send a single text under "error".
    // Both forms become the failure reason.
    server().failNext(1, 422, R"({"errors":["Name is taken"]})", Endpoint::AttachmentList);
    auto request = run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments")));
    auto error = request->error();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), VNTHttpErrorDomain);
    EXPECT_EQ(error->code(), 422);
    EXPECT_EQ(request->failure, error);
    EXPECT_EQ(error->localizedFailureReason(), "Name is taken");
    ASSERT_TRUE(error->underlyingError());
    auto failingURL = error->underlyingError()->stringForKey(kit::kURLErrorFailingURLStringErrorKey);
    ASSERT_TRUE(failingURL);
    EXPECT_NE(failingURL->find("api_key=<redacted>"), std::string::npos) << *failingURL;
    // Follows the chain of underlying errors to its end, since the failing address sits in a
    // nested one. Values that are not strings are skipped.
    for (auto e = error; e; e = e->underlyingError()) {
        for (const auto& [name, value] : e->userInfo()) {
            if (const auto* text = std::any_cast<std::string>(&value)) {
                EXPECT_EQ(text->find(key), std::string::npos) << name;
            }
        }
    }
    EXPECT_EQ(VNTLogErrorText(error).find(key), std::string::npos);
}

// The request's own error is passed on unchanged, and no task is created. The session must be
// invalidated even so, because the request ends without ever having used it.
TEST_F(ApiOperationTest, AnInvalidRequestFailsWithItsOwnErrorBeforeAnythingIsSent) {
    signInLoaded();
    auto request = kit::make<TestGet>(VNTApiOperation::URLPath("attachments"));
    request->invalid = VantoraUtils::defaultDomainErrorWithCode(101, "Not allowed", "Because");
    run(request);
    EXPECT_EQ(request->error(), request->invalid);
    EXPECT_EQ(request->failure, request->invalid);
    EXPECT_TRUE(request->endedOnMainThread);
    EXPECT_FALSE(request->task());
    EXPECT_TRUE(request->manager()->session()->isInvalidated());
    EXPECT_EQ(server().requests().size(), 0u);
}

TEST_F(ApiOperationTest, AnUnusableURLFailsAsABadURL) {
    auto request = run(kit::make<TestGet>(VNTApiOperation::URLString("not a url")));
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->code(), kit::kURLErrorBadURL);
}

// The copy takes over the address and the parameters but not the error, and it gets a manager of
// its own. The server fails only one request, so the copy, sent second, succeeds.
TEST_F(ApiOperationTest, ACopyRunsTheSameRequestAgainWithAFreshSession) {
    auto key = signInLoaded();
    server().failNext(1, 500, R"({"error":"busy"})", Endpoint::AttachmentList);
    auto first = run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments", {}, {{"limit", 2}})));
    ASSERT_TRUE(first->error());
    auto second = std::dynamic_pointer_cast<TestGet>(first->copy());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->error());
    EXPECT_EQ(second->urlString(), first->urlString());
    run(second);
    EXPECT_FALSE(second->error());
    EXPECT_NE(second->manager(), first->manager());
    auto records = server().requests(Endpoint::AttachmentList);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].queryParameter("limit"), "2");
    EXPECT_EQ(records[1].headerKeyLabel, server().keyLabel(key));
}

// One refusal status and whether the saved username outlives it: 401 clears the username, 403
// keeps it.
struct RefusalCase {
    int status;
    bool keepsUsername;
};

class RefusalEffect : public ApiOperationTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalEffect, SignsTheSavedAccountOutKeepingTheServerPath) {
    signInLoaded();
    server().failNext(1, GetParam().status, R"({"error":"Key revoked"})", Endpoint::AttachmentList);
    auto request = run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments")));
    ASSERT_TRUE(request->error());
    EXPECT_TRUE(VantoraUtils::containsAuthError(request->error()));
    EXPECT_FALSE(account()->authenticated());

    // A new account object loaded from storage shows what was really saved; the one in memory
    // could differ from it.
    auto reloaded = kit::make<VNTAccount>();
    reloaded->load();
    EXPECT_EQ(reloaded->serverPath(), server().baseURL());
    EXPECT_EQ(reloaded->username(), GetParam().keepsUsername ? kEmail : "");
    EXPECT_EQ(reloaded->token(), "");
    // The keychain entry is looked up by the server's origin, not by its full address, so the path
    // is cut off first.
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()), "");
}

INSTANTIATE_TEST_SUITE_P(Statuses, RefusalEffect, testing::Values(RefusalCase{401, false}, RefusalCase{403, true}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             // Uses the status as the suffix of the test name, so the cases end in
                             // /401 and /403 instead of an index.
                             return std::to_string(info.param.status);
                         });

// The order matters: the old key is refused, the main thread signs in anew, and only then may the
// request finish there. Its refusal concerns the old key, so the new sign-in must survive it.
TEST_F(ApiOperationTest, ALateRefusalOfAnEarlierSignInLeavesTheNewOneAlone) {
    signInLoaded();
    std::mutex mutex;
    std::condition_variable answered;
    bool refused = false;
    server().setRequestObserver([&](const testserver::RecordedRequest& record) {
        if (record.endpoint == Endpoint::AttachmentList) {
            // The observer runs on another thread than the waiting test, so the flag is guarded by
            // the mutex on both sides.
            std::lock_guard lock(mutex);
            refused = true;
            answered.notify_all();
        }
    });
    server().failNext(1, 401, R"({"error":"Key revoked"})", Endpoint::AttachmentList);
    auto request = kit::make<TestGet>(VNTApiOperation::URLPath("attachments"));
    request->enqueue();
    {
        // The answer has been sent; its end waits for the main thread, which signs in anew.
        std::unique_lock lock(mutex);
        // The predicate covers an answer that came before the wait began as well as a spurious
        // wake-up.
        answered.wait(lock, [&] { return refused; });
    }
    // The observer refers to local variables of this test, so it is taken off before they go out
    // of scope.
    server().setRequestObserver(nullptr);
    account()->logOut();
    auto newKey = issueKey();
    account()->setToken(newKey);
    account()->save();

    request->waitUntilCompleted();
    ASSERT_TRUE(request->error());
    // The caller still gets the 401; just its effect on the account is held back.
    EXPECT_EQ(request->error()->code(), 401);
    EXPECT_EQ(account()->token(), newKey);
    EXPECT_EQ(account()->username(), kEmail);
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()), newKey);
}

TEST_F(ApiOperationTest, RefusalsOfRequestsSentWithoutTheAccountsKeyChangeNothing) {
    account()->setApiUrlString(server().baseURL(), false);
    account()->setUsername(kEmail);
    auto request = kit::make<TestGet>(VNTApiOperation::URLPath("attachments"));
    auto otherKey = issueKey();
    server().failNext(1, 401, R"({"error":"no"})", Endpoint::AttachmentList);
    // Replaces the source of the key, so the request carries a valid key that is not the
    // account's. A 401 for the account's own key would have cleared the username, so its survival
    // shows that the refusal was ignored.
    request->setTokenGetter([otherKey] { return otherKey; });
    run(request);
    ASSERT_TRUE(request->error());
    EXPECT_EQ(account()->username(), kEmail);
}

}  // namespace
