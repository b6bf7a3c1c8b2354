/*
 * Exercises the HTTP operation against a local test server: answers from the cache, what is
 * stored, cancelling and progress. A request is enqueued, waited for and followed by a drain of
 * the main run loop, after which its result, error and task can be inspected. Cache tests give
 * each request a memory cache of its own, and the cancel test uses a socket that never replies, so
 * the request is certain to be still running.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "../../API/ApiTestSupport.h"
#include "../../API/TestRequests.h"
#include "Common/Utilities/Operation/VNTHttpOperation.h"
#include "Utilities/VNTOperationProgress.h"
#include "network/CachedURLResponse.h"

namespace {

using testserver::Endpoint;

// A GET whose cache is a plain memory cache of the test's own.
class CachedGet : public TestGet {
public:
    using TestGet::TestGet;
    kit::Ref<kit::URLCache> cache() const override { return store; }
    // One cache for each request object, so it starts empty and a test can look straight into it
    // afterwards.
    kit::Ref<kit::URLCache> store = kit::make<kit::URLCache>();
};

// A listening socket on loopback that never answers: requests to it hang until cancelled.
class SilentListener {
public:
    // The port is left at 0, so the system picks a free one on binding, and getsockname reads it
    // back for url(). Nothing calls accept: the system completes connections in the backlog by
    // itself, so a client gets as far as sending and then waits.
    SilentListener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(socket_, 4);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Must outlive the requests made to it, since closing the socket would end the waiting.
    ~SilentListener() { ::close(socket_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/attachments"; }

private:
    int socket_ = -1;
    int port_ = 0;
};

class CountingProgress : public VNTOperationProgress {
public:
    void operationProgressChanged(VNTOperation*) override { ++changes; }
    std::atomic<int> changes{0};
};

class HttpOperationTest : public ApiServerTest {
protected:
    // The order matters: the server has to be running before its base URL can be given to the
    // account.
    void SetUp() override {
        ApiServerTest::SetUp();
        installTestRequestSerializers();
        startServer();
        account()->setApiUrlString(server().baseURL(), false);
    }
    // Returns the same request it was given, so a call can create, run and keep it in one
    // expression.
    template <class Request>
    kit::Ref<Request> run(kit::Ref<Request> request) {
        request->enqueue();
        request->waitUntilCompleted();
        drainMainRunLoop();  // the task-completion notice comes after the end
        return request;
    }
};

TEST_F(HttpOperationTest, ACachedAnswerIsUsedWithoutSendingAnything) {
    auto request = kit::make<CachedGet>(VNTApiOperation::URLPath("attachments"));
    // The stored entry must have the same address as the one the operation builds from its URL
    // path, or the lookup would miss and a request would go out.
    kit::URLRequest cachedRequest(*kit::URL::URLWithString(server().baseURL() + "/attachments"));
    auto head = kit::make<kit::HTTPURLResponse>(*cachedRequest.URL(), 200,
                                                kit::URLRequest::HeaderFields{{"Content-Type", "application/json"}});
    request->store->storeCachedResponse(kit::make<kit::CachedURLResponse>(head, R"({"attachments":[],"x":null})"),
                                        cachedRequest);
    run(request);
    EXPECT_FALSE(request->error());
    // The stored body also has "x" with a null value, and the result does not: null members are
    // dropped on the way from body to result.
    EXPECT_EQ(std::any_cast<nlohmann::json>(request->result),
              nlohmann::json({{"attachments", nlohmann::json::array()}}));
    // The operation hands out the very response object that was stored, not an equal one.
    EXPECT_EQ(request->response(), head);
    EXPECT_FALSE(request->task());
    EXPECT_EQ(server().requests().size(), 0u);
}

TEST_F(HttpOperationTest, OnlyAGoodAnswerWithABodyIsKept) {
    signIn();
    struct Case {
        int status;  // 0: the server's own answer
        const char* body;
        bool kept;
    };
    // A success with an empty body and a 404 with a body are both refused, so neither a good
    // status nor a body is enough alone. Each round makes a new request and with it an empty
    // cache, so an earlier answer cannot count.
    for (const auto& c : {Case{0, "", true}, Case{200, "", false}, Case{404, R"({"error":"gone"})", false}}) {
        if (c.status != 0) {
            server().failNext(1, c.status, c.body, Endpoint::AttachmentList);
        }
        auto request = run(kit::make<CachedGet>(VNTApiOperation::URLPath("attachments")));
        ASSERT_TRUE(request->request());
        EXPECT_EQ(request->store->cachedResponseForRequest(*request->request()) != nullptr, c.kept) << c.status;
    }
}

TEST_F(HttpOperationTest, TheApiCacheKeepsNothingSoEveryRequestIsSent) {
    signIn();
    // Uses the operation's own cache and not one supplied by the test; the server's count of two
    // proves that the second request was not answered locally.
    run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments")));
    auto second = run(kit::make<TestGet>(VNTApiOperation::URLPath("attachments")));
    EXPECT_FALSE(second->error());
    EXPECT_EQ(server().requestCount(Endpoint::AttachmentList), 2u);
}

TEST_F(HttpOperationTest, CancellingARunningRequestFailsItWithTheCancellation) {
    SilentListener silent;
    auto request = kit::make<TestGet>(VNTApiOperation::URLString(silent.url()));
    request->enqueue();
    // Keeps the run loop turning until the operation has started. Cancelling sooner would test an
    // operation that was still waiting in its queue.
    while (!request->isExecuting()) {
        kit::RunLoop::current()->runOnce();
    }
    request->cancel();
    request->waitUntilCompleted();
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->code(), kit::kURLErrorCancelled);
    // The failure the request recorded is the same object as its error, so both ways of learning
    // of the cancellation agree.
    EXPECT_EQ(request->failure, request->error());
    EXPECT_TRUE(request->manager()->session()->isInvalidated());
}

TEST_F(HttpOperationTest, ProgressAfterCancellingReachesTheObserverButNotTheCallback) {
    // Never enqueued: progress is reported by direct calls, so the counts depend on nothing but
    // the cancellation between them.
    auto request = kit::make<TestGet>(VNTApiOperation::URLPath("attachments"));
    auto observer = std::make_shared<CountingProgress>();
    int callbacks = 0;
    request->setProgressChanges(observer);
    request->setOperationProgress([&](const kit::Ref<kit::Progress>&) { ++callbacks; });
    auto progress = kit::Progress::withTotalUnitCount(10);
    request->operationProgress(progress);
    EXPECT_EQ(observer->changes, 1);
    EXPECT_EQ(callbacks, 1);
    request->cancel();
    // The second report takes the observer from 1 to 2 and leaves the callback at 1.
    request->operationProgress(progress);
    EXPECT_EQ(observer->changes, 2);
    EXPECT_EQ(callbacks, 1);
}

}  // namespace
