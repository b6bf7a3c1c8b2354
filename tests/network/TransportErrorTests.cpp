/*
 * Makes HTTP exchanges fail in known ways and checks the error that reaches the completion: its
 * domain, its code, the thread it arrives on, and that the key appears in none of its text values.
 * Routes that stall block inside their handler, so the client's idle timeout is what ends the
 * exchange. Each table row is run through one of two managers that differ in that timeout.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LocalServer.h"
#include "RecordedCompletion.h"
#include "SparseFile.h"
#include "foundation/FileInputStream.h"
#include "network/HTTPSessionManager.h"
#include "network/NetworkError.h"

using kit::Ref;

namespace {

// Goes into the query of every URL in the table and into both managers' authorization header
// setter; the test then looks for it as a plain substring.
constexpr const char* kSecret = "SECRET-KEY-123";

// Exchanges that fail before an answer is complete, each with the platform's error. The
// idle timeout is short here so that a silent server fails fast.
class TransportErrorTest : public testing::Test {
protected:
    void SetUp() override {
        // httplib sends the answer after the handler returns, so the client sees not even a status
        // line while this one blocks.
        server.routes().Get("/silent", [this](const httplib::Request&, httplib::Response& response) {
            server.holdUntilReleased();
            response.set_content("{}", "application/json");
        });
        server.routes().Get("/silent-midway", [this](const httplib::Request&, httplib::Response& response) {
            // The provider is called with the count of bytes written so far: at offset 0 it writes
            // 9 bytes, at offset 9 it blocks, and false then aborts the answer.
            response.set_chunked_content_provider("application/json", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write("{\"start\":", 9);
                    return true;
                }
                server.holdUntilReleased();
                return false;
            });
        });
        // With a ContentReader parameter httplib leaves the body to the handler. This one never
        // reads it, so the client's sends stall once the socket buffers are full.
        server.routes().Post("/not-reading", [this](const httplib::Request&, httplib::Response& response,
                                                    const httplib::ContentReader&) {
            server.holdUntilReleased();
            response.set_content("{}", "application/json");
        });
        ASSERT_TRUE(server.start());
        auto configuration = kit::URLSessionConfiguration::defaultSessionConfiguration();
        configuration.setTimeoutIntervalForRequest(0.5);
        manager = kit::make<kit::HTTPSessionManager>(configuration);
        manager->requestSerializer()->setAuthorizationHeaderField(kSecret, "x");
        // Exchanges that fail without waiting for the timeout must not be cut short by it on
        // a busy machine.
        configuration.setTimeoutIntervalForRequest(30);
        patientManager = kit::make<kit::HTTPSessionManager>(configuration);
        patientManager->requestSerializer()->setAuthorizationHeaderField(kSecret, "x");
    }

    // Declared before the managers and therefore destroyed after them.
    LocalServer server;
    Ref<kit::HTTPSessionManager> manager;
    Ref<kit::HTTPSessionManager> patientManager;
};

struct FailureCase {
    const char* name;
    // Called only when its row runs, so the unused port is looked up right before the request that
    // needs it refused.
    std::function<std::string(const LocalServer&)> url;
    const char* method;
    std::uint64_t uploadSize;  // a streamed body of this size, or none
    long code;
};

TEST_F(TransportErrorTest, FailedExchangesGiveThePlatformsErrorsWithoutTheKey) {
    const std::string query = std::string("?api_key=") + kSecret;
    const FailureCase cases[] = {
        {"connection refused",
         [&](const LocalServer&) { return "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/x" + query; },
         "GET", 0, kit::kURLErrorCannotConnectToHost},
        {"scheme that is not HTTP", [&](const LocalServer&) { return "ftp://127.0.0.1/file" + query; }, "GET", 0,
         kit::kURLErrorUnsupportedURL},
        {"secure connection to a plain HTTP server",
         [&](const LocalServer& s) { return "https://127.0.0.1:" + std::to_string(s.port()) + "/silent" + query; },
         "GET", 0, kit::kURLErrorSecureConnectionFailed},
        {"server silent before answering", [&](const LocalServer& s) { return s.url("/silent" + query); }, "GET", 0,
         kit::kURLErrorTimedOut},
        {"server silent in the middle of the body", [&](const LocalServer& s) { return s.url("/silent-midway" + query); },
         "GET", 0, kit::kURLErrorTimedOut},
        {"server that stops reading an upload", [&](const LocalServer& s) { return s.url("/not-reading" + query); },
         "POST", 64ull * 1024 * 1024, kit::kURLErrorTimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected code picks the manager: the three timeout rows wait 0.5 seconds, the other
        // three may take up to 30.
        const auto& session = c.code == kit::kURLErrorTimedOut ? manager : patientManager;
        auto request = session->requestSerializer()->requestWithMethod(c.method, c.url(server), nullptr);
        ASSERT_TRUE(request);
        // Declared outside the if so that the file lasts until the exchange is over.
        std::unique_ptr<SparseFile> file;
        if (c.uploadSize != 0) {
            file = std::make_unique<SparseFile>(c.uploadSize);
            request->setValue(std::to_string(c.uploadSize), "Content-Length");
            request->setHTTPBodyStream(kit::make<kit::FileInputStream>(file->path()));
        }
        RecordedCompletion completion;
        session->dataTaskWithRequest(*request, nullptr, nullptr, completion.handler())->resume();
        ASSERT_TRUE(completion.wait());

        ASSERT_NE(completion->error, nullptr);
        EXPECT_EQ(completion->error->domain(), kit::kURLErrorDomain);
        EXPECT_EQ(completion->error->code(), c.code) << completion->error->localizedDescription();
        EXPECT_TRUE(completion->onMainThread);
        for (const auto& [key, value] : completion->error->userInfo()) {
            // The pointer form of any_cast gives null for a value of another type instead of
            // throwing, so only strings are searched.
            if (const auto* text = std::any_cast<std::string>(&value)) {
                EXPECT_EQ(text->find(kSecret), std::string::npos) << key << ": " << *text;
            }
        }
    }
}

}  // namespace
