// Uploads in parts with a connection cut in the middle of a part, then resumed, over HTTP and
// HTTPS; parts in any order; a part that breaks off while it is written onto the file.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ServerTest.h"
#include "testserver/Sha256.h"

namespace {

class UploadTest : public ServerTest {
protected:
    static constexpr size_t kPartSize = 300000;

    void SetUp() override {
        ServerTest::SetUp();
        key_ = server_->issueApiKey(kEmail);
        for (size_t i = 0; i < 2 * kPartSize + 1234; ++i) content_ += static_cast<char>((i * 7919) % 251);
    }

    static std::string partPath(const std::string& filename, int chunk) {
        return "message/attachments/upload?filename=" + filename + "&chunks=3&chunk=" + std::to_string(chunk);
    }

    httplib::Result sendPart(int chunk, const std::string& filename = "Movie.mov") {
        return sendPartOf(content_, chunk, filename);
    }

    httplib::Result sendPartOf(const std::string& content, int chunk, const std::string& filename) {
        const auto part = content.substr(chunk * kPartSize, kPartSize);
        return client_->http().Post(client_->path(partPath(filename, chunk)).c_str(), ServerClient::basic(key_), part,
                                    "video/quicktime");
    }

    int presence(int chunk) {
        const auto answer = client_->getJson(
            "attachments/upload?filename=Movie.mov&chunks=3&chunk=" + std::to_string(chunk) + "&api_key=" + key_, "");
        return answer ? answer->status : -1;
    }

    std::string key_;
    std::string content_;
};

TEST_P(UploadTest, APartCutOffMidwayIsNotKeptAndTheResumedFileJoinsWhole) {
    server_->dropConnectionDuringUpload("Movie.mov", 1, 1000);

    const auto first = sendPart(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_FALSE(ServerClient::json(first).contains("attachment"));
    EXPECT_FALSE(sendPart(1)) << "the connection should have been cut";

    EXPECT_EQ(presence(0), 200);
    EXPECT_EQ(presence(1), 204);
    EXPECT_EQ(presence(2), 204);
    const auto available = client_->getJson("attachments/available_chunks?name=Movie.mov", key_);
    ASSERT_TRUE(available);
    EXPECT_EQ(ServerClient::json(available), nlohmann::json::array({0}));

    const auto resent = sendPart(1);
    ASSERT_TRUE(resent);
    EXPECT_EQ(resent->status, 200);
    const auto last = sendPart(2);
    ASSERT_TRUE(last);
    ASSERT_EQ(last->status, 200);
    const auto attachment = ServerClient::json(last)["attachment"];
    EXPECT_EQ(attachment["filename"], "Movie.mov");
    EXPECT_EQ(attachment["size"], content_.size());
    EXPECT_EQ(attachment["content-type"], "video/quicktime");
    EXPECT_EQ(attachment["checksum"], testserver::Sha256::hexOf(content_));

    const auto stored = server_->attachment(attachment["id"].get<std::string>());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sha256, testserver::Sha256::hexOf(content_));
    EXPECT_EQ(std::filesystem::file_size(stored->file), content_.size());
    EXPECT_EQ(presence(0), 200);  // a repeated upload of the file skips every part
    EXPECT_EQ(presence(1), 200);
    EXPECT_EQ(presence(2), 200);

    const auto uploads = server_->uploads();
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_TRUE(uploads[0].complete);
    EXPECT_EQ(uploads[1].chunk, 1);
    EXPECT_TRUE(uploads[1].dropped);
    EXPECT_FALSE(uploads[1].complete);
    EXPECT_EQ(uploads[1].bytesReceived, 1000u);
    EXPECT_TRUE(uploads[2].complete);
    EXPECT_EQ(uploads[2].bytesReceived, kPartSize);
    EXPECT_EQ(uploads[3].bytesReceived, content_.size() - 2 * kPartSize);
}

TEST_P(UploadTest, PartsInAnyOrderJoinIntoTheWholeFile) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {0, 2, 1}, {2, 1, 0}};
    for (size_t i = 0; i < orders.size(); ++i) {
        const auto filename = "order" + std::to_string(i) + ".bin";
        SCOPED_TRACE(filename);
        nlohmann::json answer;
        for (const int chunk : orders[i]) {
            const auto sent = sendPart(chunk, filename);
            ASSERT_TRUE(sent);
            ASSERT_EQ(sent->status, 200);
            answer = ServerClient::json(sent);
        }
        const auto attachment = answer["attachment"];
        EXPECT_EQ(attachment["size"], content_.size());
        EXPECT_EQ(attachment["checksum"], testserver::Sha256::hexOf(content_));
        const auto stored = server_->attachment(attachment["id"].get<std::string>());
        ASSERT_TRUE(stored);
        EXPECT_EQ(std::filesystem::file_size(stored->file), content_.size());
    }
}

TEST_P(UploadTest, AWholeFileBecomesAnAttachmentOfItsCategory) {
    const auto path = client_->path("message/attachments/upload?filename=notes.txt");
    const auto answer = client_->http().Post(path.c_str(), ServerClient::basic(key_), content_, "text/plain");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    const auto id = ServerClient::json(answer)["attachment"]["id"];

    // A server path that ends with "/" gives a doubled slash, which counts as one.
    const auto linkUpload = client_->path("/link/attachments/upload?filename=other.txt");
    const auto linked = client_->http().Post(linkUpload.c_str(), ServerClient::basic(key_), "x", "text/plain");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->status, 200);

    // The attachment list holds message attachments only.
    const auto list = ServerClient::json(client_->getJson("attachments", key_))["attachments"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], id);
    EXPECT_EQ(list[0]["checksum"], testserver::Sha256::hexOf(content_));
    EXPECT_EQ(server_->attachments(kEmail).size(), 2u);
}

// The parts of one version of a file arrive, then the parts of an edited version under the
// same name and count, from the first part on: each part sent again replaces the one held,
// whether it was written onto the file being assembled or waited on its own, so the edited
// version joins alone.
TEST_P(UploadTest, APartSentAgainReplacesTheOneHeld) {
    std::string edited = content_;
    for (size_t at = 0; at < edited.size(); at += kPartSize / 3) edited[at] ^= 0x5a;
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
        {{0, 1}, {0, 1, 2}}, {{1}, {0, 1, 2}}, {{2}, {2, 0, 1}}};
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto filename = "edited" + std::to_string(i) + ".bin";
        SCOPED_TRACE(filename);
        for (const int chunk : cases[i].first) ASSERT_EQ(sendPartOf(content_, chunk, filename)->status, 200);
        nlohmann::json answer;
        for (const int chunk : cases[i].second) {
            const auto sent = sendPartOf(edited, chunk, filename);
            ASSERT_TRUE(sent);
            ASSERT_EQ(sent->status, 200);
            answer = ServerClient::json(sent);
        }
        EXPECT_EQ(answer["attachment"]["checksum"], testserver::Sha256::hexOf(edited));
        EXPECT_EQ(answer["attachment"]["size"], edited.size());
    }
}

// The query is read the way forms are: "+" is a space, "%2B" a plus.
TEST_P(UploadTest, TheFileNameIsReadFromTheQueryTheFormWay) {
    const auto path = client_->path("message/attachments/upload?filename=Q3+report+%2B+notes%26%3D%23%25%3B.txt");
    client_->http().set_url_encode(false);  // the query goes as written
    const auto answer = client_->http().Post(path.c_str(), ServerClient::basic(key_), "x", "text/plain");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    EXPECT_EQ(ServerClient::json(answer)["attachment"]["filename"], "Q3 report + notes&=#%;.txt");
}

INSTANTIATE_TEST_SUITE_P(Schemes, UploadTest, ::testing::Bool(), schemeName);

// A client that goes away in the middle of the part that is being written onto the assembled
// file (over plain HTTP, so the test can write the request by hand).
class BrokenOffPartTest : public UploadTest {
protected:
    void sendHalfOfPartAndHangUp(int chunk) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(socket, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server_->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const auto part = content_.substr(chunk * kPartSize, kPartSize);
        const auto request = "POST " + client_->path(partPath("Movie.mov", chunk)) +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " +
                             ServerClient::basic(key_).begin()->second +
                             "\r\nContent-Type: video/quicktime\r\nContent-Length: " + std::to_string(part.size()) +
                             "\r\n\r\n" + part.substr(0, part.size() / 2);
        ASSERT_EQ(::send(socket, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        ::close(socket);
    }

    // Waits, within a bound, until the server has recorded that many uploads.
    bool waitForUploads(size_t count) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            if (server_->uploads().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_P(BrokenOffPartTest, LeavesTheAssembledFileAsItWasBeforeThatPart) {
    ASSERT_EQ(sendPart(0)->status, 200);
    sendHalfOfPartAndHangUp(1);
    ASSERT_TRUE(waitForUploads(2));
    EXPECT_FALSE(server_->uploads()[1].complete);
    EXPECT_EQ(presence(1), 204);

    ASSERT_EQ(sendPart(1)->status, 200);
    const auto last = sendPart(2);
    ASSERT_TRUE(last);
    ASSERT_EQ(last->status, 200);
    EXPECT_EQ(ServerClient::json(last)["attachment"]["checksum"], testserver::Sha256::hexOf(content_));
}

INSTANTIATE_TEST_SUITE_P(Http, BrokenOffPartTest, ::testing::Values(false), schemeName);

}  // namespace
