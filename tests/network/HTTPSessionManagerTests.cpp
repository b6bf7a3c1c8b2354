/*
 * Runs the session manager against a real HTTP server on loopback and checks both what the server
 * received and what the caller was given back. The fixture starts the server before it makes the
 * manager. A test then builds a request with the manager's serializer, turns it into a task,
 * resumes it and pumps the main run loop until the completion handler has run. Route handlers run
 * on server threads, so the count of held requests that they share with the tests is kept under
 * the fixture's mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "LocalServer.h"
#include "ProgressRecorder.h"
#include "RecordedCompletion.h"
#include "foundation/NotificationCenter.h"
#include "network/HTTPSessionManager.h"
#include "network/JSONRequestSerializer.h"
#include "network/NetworkError.h"

using kit::HTTPSessionManager;
using kit::Ref;

namespace {

class HTTPSessionManagerTest : public testing::Test {
protected:
    // Routes are registered before the server starts to listen. If the start fails, the fatal
    // assertion makes GoogleTest skip the test body, so no test runs with a null manager.
    void SetUp() override {
        // Sends the request back as JSON, so that a test compares what really arrived. A header
        // that was not sent shows up as an empty string.
        auto echo = [](const httplib::Request& request, httplib::Response& response) {
            nlohmann::json answer = {
                {"method", request.method},
                {"target", request.target},
                {"contentType", request.get_header_value("Content-Type")},
                {"authorization", request.get_header_value("Authorization")},
                {"body", request.body},
            };
            response.set_content(answer.dump(), "application/json");
        };
        server.routes().Get("/echo", echo);
        server.routes().Post("/echo", echo);
        server.routes().Put("/echo", echo);
        server.routes().Delete("/echo", echo);
        server.routes().Get("/refuse", [](const httplib::Request&, httplib::Response& response) {
            response.status = 401;
            response.set_content(R"({"error":"Invalid API key"})", "application/json; charset=utf-8");
        });
        // Counts the request, then blocks its server thread until the server is released, which
        // here happens only in the server's destructor. The client therefore gets no answer while
        // the test runs.
        server.routes().Get("/hold", [this](const httplib::Request&, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                ++arrivals;
            }
            // Must come before the blocking call below, or waitForArrival() would sleep until the
            // server is torn down.
            arrived.notify_all();
            server.holdUntilReleased();
            response.set_content("{}", "application/json");
        });
        server.routes().Get("/large", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(3 * 1024 * 1024, 'x'), "application/octet-stream");
        });
        ASSERT_TRUE(server.start());
        manager = kit::make<HTTPSessionManager>();
    }

    // Builds a GET without parameters through the manager's current serializer. The task is
    // returned unstarted, so the caller can cancel it first and must call resume() to send it.
    Ref<kit::URLSessionTask> get(const std::string& path, const RecordedCompletion& completion) {
        auto request = manager->requestSerializer()->requestWithMethod("GET", server.url(path), nullptr);
        return manager->dataTaskWithRequest(*request, nullptr, nullptr, completion.handler());
    }

    // Blocks the test thread without pumping the run loop, so the request has to leave on another
    // thread. The predicate also covers a request that arrived before the wait began.
    void waitForArrival() {
        std::unique_lock lock(mutex);
        arrived.wait(lock, [this] { return arrivals > 0; });
    }

    // Before the server, which its handlers use, so that they outlive it.
    std::mutex mutex;
    std::condition_variable arrived;
    // Guarded by mutex and never reset; it counts only requests to /hold.
    int arrivals = 0;
    LocalServer server;
    // Declared last, so it is destroyed first, while the server is still there.
    Ref<HTTPSessionManager> manager;
};

// One request and what the echo route must report for it. The target is the raw request target
// with its query still percent-encoded, and an empty contentType means that the header was not
// sent.
struct ParameterCase {
    const char* method;
    bool jsonBody;
    const char* target;
    const char* contentType;
    const char* body;
};

// GET and DELETE put the parameters in the query, POST and PUT in the body. The value "a b&c=d"
// must become a%20b%26c%3Dd, because a bare & or = would split it into further parameters. The
// JSON text lists limit before name since nlohmann::json keeps object keys sorted.
TEST_F(HTTPSessionManagerTest, ParametersTravelWhereTheMethodPutsThem) {
    const nlohmann::json parameters = {{"limit", 5}, {"name", "a b&c=d"}};
    const ParameterCase cases[] = {
        {"GET", false, "/echo?limit=5&name=a%20b%26c%3Dd", "", ""},
        {"DELETE", false, "/echo?limit=5&name=a%20b%26c%3Dd", "", ""},
        {"POST", false, "/echo", "application/x-www-form-urlencoded", "limit=5&name=a%20b%26c%3Dd"},
        {"PUT", true, "/echo", "application/json", R"({"limit":5,"name":"a b&c=d"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // The new serializer stays on the manager for the following cases, so form-encoded cases
        // have to stand before the JSON one.
        if (c.jsonBody) {
            manager->setRequestSerializer(kit::make<kit::JSONRequestSerializer>());
        }
        auto request = manager->requestSerializer()->requestWithMethod(c.method, server.url("/echo"), parameters);
        ASSERT_TRUE(request);
        RecordedCompletion completion;
        manager->dataTaskWithRequest(*request, nullptr, nullptr, completion.handler())->resume();
        ASSERT_TRUE(completion.wait());

        EXPECT_EQ(completion->calls, 1);
        EXPECT_TRUE(completion->onMainThread);
        EXPECT_EQ(completion->error, nullptr);
        // Fatal, because the next line dereferences the response.
        ASSERT_NE(completion->response, nullptr);
        EXPECT_EQ(completion->response->statusCode(), 200);
        auto echo = completion.json();
        EXPECT_EQ(echo["method"], c.method);
        EXPECT_EQ(echo["target"], c.target);
        EXPECT_EQ(echo["contentType"], c.contentType);
        EXPECT_EQ(echo["body"], c.body);
    }
}

// HTTP Basic joins user name and password with a colon and sends them in Base64. The credentials
// are set before get() builds its request from the same serializer.
TEST_F(HTTPSessionManagerTest, BasicAuthorizationOfTheBuilderReachesTheServer) {
    manager->requestSerializer()->setAuthorizationHeaderField("secret-key", "x");
    RecordedCompletion completion;
    get("/echo", completion)->resume();
    ASSERT_TRUE(completion.wait());
    EXPECT_EQ(completion.json()["authorization"], "Basic c2VjcmV0LWtleTp4");
}

// A 401 is reported as an error, yet the response and the parsed JSON object are delivered along
// with it, so a caller can read the server's own message.
TEST_F(HTTPSessionManagerTest, RefusalGivesErrorWithStatusAndStillTheParsedBody) {
    RecordedCompletion completion;
    get("/refuse", completion)->resume();
    ASSERT_TRUE(completion.wait());

    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->domain(), kit::kURLErrorDomain);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorBadServerResponse);
    ASSERT_NE(completion->response, nullptr);
    EXPECT_EQ(completion->response->statusCode(), 401);
    EXPECT_EQ(completion.json(), nlohmann::json({{"error", "Invalid API key"}}));

    // The error also carries the response and the unparsed body. any_cast needs the exact stored
    // type and throws on another one, so these lines fix the types as well as the values.
    const auto& info = completion->error->userInfo();
    ASSERT_TRUE(info.count(kit::kURLResponseErrorKey));
    EXPECT_EQ(std::any_cast<Ref<kit::HTTPURLResponse>>(info.at(kit::kURLResponseErrorKey))->statusCode(), 401);
    EXPECT_EQ(std::any_cast<std::string>(info.at(kit::kURLResponseDataErrorKey)), R"({"error":"Invalid API key"})");
}

TEST_F(HTTPSessionManagerTest, CompletionNoticeFollowsTheHandlerOnTheMainThreadWithTheRawBody) {
    // Filled by the completion handler and by the observer; the order of events is the order in
    // which the two ran.
    struct Seen {
        std::vector<std::string> events;
        std::string rawBody;
        bool noticeOnMainThread = false;
        bool noticeHasError = false;
    };
    // Shared with both callbacks, so that it stays alive if one of them runs after the test has
    // returned early.
    auto seen = std::make_shared<Seen>();
    RecordedCompletion completion;
    auto request = manager->requestSerializer()->requestWithMethod("GET", server.url("/refuse"), nullptr);
    auto task = manager->dataTaskWithRequest(*request, nullptr, nullptr,
                                             [seen, handler = completion.handler()](auto response, auto object, auto error) {
                                                 seen->events.push_back("completion");
                                                 handler(response, object, error);
                                             });
    // Only this task's notice: earlier tests may have left theirs queued.
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kNetworkingTaskDidCompleteNotification, task.get(), [seen](const kit::Notification& notice) {
            seen->events.push_back("notice");
            seen->rawBody = notice.value<std::string>(kit::kNetworkingTaskDidCompleteResponseDataKey);
            seen->noticeOnMainThread = kit::Thread::isMainThread();
            seen->noticeHasError = notice.userInfo.count(kit::kNetworkingTaskDidCompleteErrorKey) != 0;
        });

    task->resume();
    // Waits for both events, not just for the completion: the notice comes second, and a wait that
    // ended at the handler could miss it.
    ASSERT_TRUE(kit::RunLoop::current()->runUntil([&] { return seen->events.size() == 2; },
                                                  kit::Clock::now() + std::chrono::seconds(120)));
    // The default center outlives the test, so an observer left in it would too.
    kit::NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_EQ(seen->events, (std::vector<std::string>{"completion", "notice"}));
    EXPECT_EQ(seen->rawBody, R"({"error":"Invalid API key"})");
    EXPECT_TRUE(seen->noticeOnMainThread);
    EXPECT_TRUE(seen->noticeHasError);
}

// Waiting for the arrival makes sure that the cancellation hits a request already being served,
// not one still on its way out. As /hold has sent nothing by then, the completion gets an error
// and no response.
TEST_F(HTTPSessionManagerTest, CancellingARunningTaskEndsItWithTheCancellationError) {
    RecordedCompletion completion;
    auto task = get("/hold", completion);
    task->resume();
    waitForArrival();
    task->cancel();
    ASSERT_TRUE(completion.wait());

    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->domain(), kit::kURLErrorDomain);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorCancelled);
    EXPECT_EQ(completion->response, nullptr);
    // A cancelled task ends in the same final state as one that finished; only the error tells
    // them apart.
    EXPECT_EQ(task->state(), kit::URLSessionTask::State::Completed);
}

// The later resume() must not revive the task, but the completion still has to run with the
// cancellation error. The zero count shows that the request never reached /hold.
TEST_F(HTTPSessionManagerTest, CancellingBeforeResumeEndsTheTaskWithoutSendingIt) {
    RecordedCompletion completion;
    auto task = get("/hold", completion);
    task->cancel();
    task->resume();
    ASSERT_TRUE(completion.wait());

    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorCancelled);
    std::lock_guard lock(mutex);
    EXPECT_EQ(arrivals, 0);
}

// The recorder wraps the completion, so a report made after it is noticed. The last report must be
// (3145728, 3145728), the full 3 * 1024 * 1024 bytes as both completed and total.
TEST_F(HTTPSessionManagerTest, DownloadProgressClimbsToTheTotalBeforeTheCompletion) {
    ProgressRecorder reports;
    RecordedCompletion completion;
    auto request = manager->requestSerializer()->requestWithMethod("GET", server.url("/large"), nullptr);
    // Hands over the body as a plain string, which a JSON parser could not do for this content
    // type. It is set before the task is made.
    manager->setResponseSerializer(kit::make<kit::HTTPResponseSerializer>());
    auto task = manager->dataTaskWithRequest(
        *request, nullptr,
        reports.handler(), reports.completion(completion.handler()));
    task->resume();
    ASSERT_TRUE(completion.wait());

    const std::int64_t size = 3 * 1024 * 1024;
    EXPECT_EQ(std::any_cast<std::string>(completion->object).size(), static_cast<std::size_t>(size));
    auto seen = reports.seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(reports.afterCompletion());
    EXPECT_EQ(seen.back(), std::make_pair(size, size));
    // Pairs compare by completed count first, so sorted means that progress never went back; equal
    // neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// After invalidation the manager returns null instead of a task, so a caller must check the result
// before calling resume().
TEST_F(HTTPSessionManagerTest, InvalidatedSessionMakesNoMoreTasks) {
    manager->session()->finishTasksAndInvalidate();
    RecordedCompletion completion;
    EXPECT_EQ(get("/echo", completion), nullptr);
}

}  // namespace
