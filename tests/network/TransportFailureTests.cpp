/*
 * Checks the path from a curl result to the words a user reads. The first test walks a table
 * without any network: the result becomes a URL error code, and the code becomes a localized text.
 * The second breaks real connections with a local server and expects the same lost-connection text
 * through the whole session manager, for a plain request and for an upload.
 */
#include <gtest/gtest.h>

#include "AbruptServer.h"
#include "RecordedCompletion.h"
#include "SparseFile.h"
#include "foundation/FileInputStream.h"
#include "network/HTTPSessionManager.h"
#include "network/NetworkError.h"
#include "network/TransportFailure.h"

namespace {

// Shared by five rows of the table and by the broken-connection test, so both expect the same
// wording.
constexpr const char* kLost = "The network connection was lost.";

// What the user reads for each way the transport fails.
TEST(TransportFailureTest, EachTransportFailureTellsTheUserWhatHappened) {
    const struct {
        CURLcode result;
        long code;
        const char* text;
    } cases[] = {
        {CURLE_RECV_ERROR, kit::kURLErrorNetworkConnectionLost, kLost},
        {CURLE_SEND_ERROR, kit::kURLErrorNetworkConnectionLost, kLost},
        {CURLE_GOT_NOTHING, kit::kURLErrorNetworkConnectionLost, kLost},
        {CURLE_PARTIAL_FILE, kit::kURLErrorNetworkConnectionLost, kLost},
        {CURLE_SEND_FAIL_REWIND, kit::kURLErrorNetworkConnectionLost, kLost},
        {CURLE_COULDNT_RESOLVE_HOST, kit::kURLErrorCannotFindHost,
         "A server with the specified hostname could not be found."},
        {CURLE_COULDNT_RESOLVE_PROXY, kit::kURLErrorCannotFindHost,
         "A server with the specified hostname could not be found."},
        {CURLE_COULDNT_CONNECT, kit::kURLErrorCannotConnectToHost, "Could not connect to the server."},
        {CURLE_PROXY, kit::kURLErrorCannotConnectToHost, "Could not connect to the server."},
        {CURLE_OPERATION_TIMEDOUT, kit::kURLErrorTimedOut, "The request timed out."},
        {CURLE_SSL_CONNECT_ERROR, kit::kURLErrorSecureConnectionFailed,
         "An SSL error has occurred and a secure connection to the server cannot be made."},
        {CURLE_WEIRD_SERVER_REPLY, kit::kURLErrorBadServerResponse, "The server returned an invalid response."},
        {CURLE_OUT_OF_MEMORY, kit::kURLErrorUnknown, "An unknown error occurred."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(curl_easy_strerror(c.result));
        // Two steps are checked apart: CURLE_PARTIAL_FILE, for example, must first give
        // kURLErrorNetworkConnectionLost, and that code must then give kLost. A failure thus shows
        // which step went wrong.
        const auto code = kit::TransportFailure::urlErrorCode(c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(kit::NetworkError::make(code, "https://files.example.com/x")->localizedDescription(), c.text);
    }
}

// A server whose connection breaks, before or during its answer, while a request or an
// upload is under way: the user learns that the connection was lost.
TEST(TransportFailureTest, ABrokenConnectionIsALostConnection) {
    const struct {
        const char* name;
        AbruptServer::Ending ending;
    } endings[] = {
        {"reset at once", AbruptServer::Ending::ResetAtOnce},
        {"reset during the answer", AbruptServer::Ending::ResetMidAnswer},
        {"closed without an answer", AbruptServer::Ending::CloseWithoutAnswer},
    };
    // One manager serves all six exchanges, so a broken connection must not spoil the ones that
    // follow.
    auto manager = kit::make<kit::HTTPSessionManager>(kit::URLSessionConfiguration::defaultSessionConfiguration());
    for (const auto& e : endings) {
        // A new server for each ending; the request and the upload both go to it, so it has to
        // break more than one connection.
        AbruptServer server(e.ending);
        ASSERT_TRUE(server.started());
        for (const bool upload : {false, true}) {
            SCOPED_TRACE(std::string(e.name) + (upload ? ", upload" : ", request"));
            auto request = manager->requestSerializer()->requestWithMethod(upload ? "POST" : "GET", server.url("/x"),
                                                                           nullptr);
            ASSERT_TRUE(request);
            // Made on both passes but streamed only by the upload. At 8 MiB, 8388608 bytes, the
            // body is large enough to be still on its way when the connection breaks.
            SparseFile file(8 * 1024 * 1024);
            if (upload) {
                request->setValue(std::to_string(8 * 1024 * 1024), "Content-Length");
                request->setHTTPBodyStream(kit::make<kit::FileInputStream>(file.path()));
            }
            RecordedCompletion completion;
            manager->dataTaskWithRequest(*request, nullptr, nullptr, completion.handler())->resume();
            ASSERT_TRUE(completion.wait());
            ASSERT_NE(completion->error, nullptr);
            EXPECT_EQ(completion->error->domain(), kit::kURLErrorDomain);
            // In the table above this text belongs to no code but kURLErrorNetworkConnectionLost,
            // so comparing the text is enough.
            EXPECT_EQ(completion->error->localizedDescription(), kLost);
        }
    }
}

}  // namespace
