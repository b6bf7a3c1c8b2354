/*
 * Checks how HTTPSessionManager treats redirects, oversized answers and addresses without a port.
 * Requests go to the origin server, which can echo them, redirect them or answer with a body of a
 * chosen size. A second server has the same echo route and counts its arrivals, so a request that
 * strays there is noticed. The send helper starts a request and waits, which lets each test read
 * the outcome straight away.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "LocalServer.h"
#include "RecordedCompletion.h"
#include "SparseFile.h"
#include "foundation/FileInputStream.h"
#include "network/DefaultPorts.h"
#include "network/HTTPSessionManager.h"
#include "network/NetworkError.h"

using kit::Ref;

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr const char* kFormBody = "user=ann&password=correct+horse";

// Two servers: the one a request is made for, which redirects it on request, and another
// one on its own port. Both echo what reaches "/echo".
class TransferTest : public testing::Test {
protected:
    void SetUp() override {
        for (auto* server : {&origin, &other}) {
            // One handler serves both servers; the captured pointer tells which one was reached,
            // so only arrivals at the second are counted.
            auto echo = [server, this](const httplib::Request& request, httplib::Response& response) {
                if (server == &other) {
                    ++otherArrivals;
                }
                nlohmann::json answer = {{"method", request.method}, {"body", request.body}};
                response.set_content(answer.dump(), "application/json");
            };
            server->routes().Get("/echo", echo);
            server->routes().Post("/echo", echo);
            server->routes().Put("/echo", echo);
        }
        // "/redirect/<status>/<where>": where is "same" (a relative "/echo"), "other" (the other
        // server) or "other-name" (this server by another host name).
        auto redirect = [this](const httplib::Request& request, httplib::Response& response) {
            const auto where = request.matches[2].str();
            response.status = std::stoi(request.matches[1].str());
            response.set_header("Location", where == "same"    ? std::string("/echo")
                                            : where == "other" ? other.url("/echo")
                                                               : origin.url("/echo", "localhost"));
        };
        const char* pattern = R"(/redirect/(\d+)/(same|other|other-name))";
        origin.routes().Get(pattern, redirect);
        origin.routes().Post(pattern, redirect);
        origin.routes().Put(pattern, redirect);
        // Compressible: the answer travels gzip-encoded and is counted after decoding.
        origin.routes().Get(R"(/json/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            // The body is the given number of spaces followed by "{}", so it is two bytes longer
            // than the number in the path. Leading spaces are allowed in JSON, so it still parses.
            response.set_content(std::string(std::stoull(request.matches[1].str()), ' ') + "{}", "application/json");
        });
        ASSERT_TRUE(origin.start());
        ASSERT_TRUE(other.start());
    }

    // Blocks until the completion has been called, so the result that it returns is final. Callers
    // check the error themselves, as a refusal is often what they expect.
    RecordedCompletion send(const Ref<kit::HTTPSessionManager>& manager, const kit::URLRequest& request) {
        RecordedCompletion completion;
        manager->dataTaskWithRequest(request, nullptr, nullptr, completion.handler())->resume();
        EXPECT_TRUE(completion.wait());
        return completion;
    }

    // Before the servers, whose handlers use it.
    std::atomic<int> otherArrivals{0};
    LocalServer origin;
    LocalServer other;
    Ref<kit::HTTPSessionManager> manager = kit::make<kit::HTTPSessionManager>();
};

// One redirect to try: path picks the status and target on the origin server, and followed tells
// whether the client should go along or report an error.
struct RedirectCase {
    const char* name;
    const char* method;
    const char* path;
    bool followed;
};

TEST_F(TransferTest, RedirectsStayOnTheSameServerAndNeverDropABody) {
    // Both the target and the status decide. 307 and 308 keep method and body, so they are
    // followed on the same server; 302 and 303 commonly turn a request into a GET, so a PUT or
    // POST is refused even there. A GET has no body to lose and follows a 302.
    const RedirectCase cases[] = {
        {"a login form sent on to another server", "POST", "/redirect/307/other", false},
        {"a login form sent on to another host name", "POST", "/redirect/308/other-name", false},
        {"a form sent on by 307 on the same server", "POST", "/redirect/307/same", true},
        {"a PUT sent on by 308 on the same server", "PUT", "/redirect/308/same", true},
        {"a PUT answered 302, which would lose its body", "PUT", "/redirect/302/same", false},
        {"a form answered 303, which would lose its body", "POST", "/redirect/303/same", false},
        {"a GET answered 302 on the same server", "GET", "/redirect/302/same", true},
        {"a GET sent on to another server", "GET", "/redirect/301/other", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = manager->requestSerializer()->requestWithMethod(c.method, origin.url(c.path), nullptr);
        ASSERT_TRUE(request);
        const bool withBody = std::string(c.method) != "GET";
        if (withBody) {
            request->setHTTPBody(std::string(kFormBody));
        }
        auto completion = send(manager, *request);
        if (c.followed) {
            ASSERT_FALSE(completion->error) << completion->error->localizedDescription();
            // The echo names the method and body that arrived after the redirect, so a PUT turned
            // into a GET or an emptied form would show here.
            EXPECT_EQ(completion.json()["method"], c.method);
            EXPECT_EQ(completion.json()["body"], withBody ? kFormBody : "");
        } else {
            ASSERT_TRUE(completion->error);
            EXPECT_EQ(completion->error->code(), kit::kURLErrorRedirectRefused);
            EXPECT_NE(completion->error->localizedDescription().find("another address"), std::string::npos);
        }
    }
    // Checked once after all cases: even the refused ones must not have touched the second server
    // before failing.
    EXPECT_EQ(otherArrivals.load(), 0);
}

TEST_F(TransferTest, AStreamedBodyIsNeverRedirected) {
    SparseFile file(64 * 1024);
    // The same 307 to the same server is followed when a form is held in memory, so the refusal
    // here comes from the body being a stream.
    auto request = manager->requestSerializer()->requestWithMethod("POST", origin.url("/redirect/307/same"), nullptr);
    ASSERT_TRUE(request);
    request->setValue(std::to_string(file.size()), "Content-Length");
    request->setValue("application/octet-stream", "Content-Type");
    request->setHTTPBodyStream(kit::make<kit::FileInputStream>(file.path()));
    auto completion = send(manager, *request);
    ASSERT_TRUE(completion->error);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorRedirectRefused);
}

TEST_F(TransferTest, AnswersLargerThanTheLimitFailClearlyAfterDecoding) {
    auto configuration = kit::URLSessionConfiguration::defaultSessionConfiguration();
    EXPECT_EQ(configuration.maximumResponseSize(), 64 * kMiB);
    configuration.setMaximumResponseSize(kMiB);
    auto limited = kit::make<kit::HTTPSessionManager>(configuration);

    // 1048574 spaces and the two braces make exactly 1048576 bytes, so an answer as large as the
    // limit is still accepted.
    auto atLimit = send(limited, *limited->requestSerializer()->requestWithMethod(
                                     "GET", origin.url("/json/" + std::to_string(kMiB - 2)), nullptr));
    EXPECT_FALSE(atLimit->error);

    // 2 MiB and two bytes after decoding. Spaces shrink to far less than 1 MiB under gzip, so a
    // limit on the bytes received would let this through.
    auto over = send(limited, *limited->requestSerializer()->requestWithMethod(
                                  "GET", origin.url("/json/" + std::to_string(2 * kMiB)), nullptr));
    ASSERT_TRUE(over->error);
    EXPECT_EQ(over->error->domain(), kit::kURLErrorDomain);
    EXPECT_EQ(over->error->code(), kit::kURLErrorDataLengthExceedsMaximum);
    EXPECT_EQ(over->error->localizedDescription(), "The server's answer is larger than this client accepts.");
}

TEST_F(TransferTest, AnAddressWithoutAPortGoesToTheSchemesDefaultPort) {
    // The origin server listens on a port of its own; making that the default for http lets an
    // address without a port reach it.
    kit::DefaultPorts::setForScheme("http", origin.port());
    auto request = manager->requestSerializer()->requestWithMethod("GET", "http://127.0.0.1/echo", nullptr);
    auto completion = send(manager, *request);
    // The setting outlives the test, so it is reset before any assertion can end it early. The
    // last two checks then see the usual ports again.
    kit::DefaultPorts::reset();
    ASSERT_FALSE(completion->error) << completion->error->localizedDescription();
    EXPECT_EQ(completion.json()["method"], "GET");
    // Upper case on purpose: the scheme is looked up without regard to case.
    EXPECT_EQ(kit::DefaultPorts::forScheme("HTTP"), 80);
    EXPECT_EQ(kit::DefaultPorts::forScheme("https"), 443);
}

}  // namespace
