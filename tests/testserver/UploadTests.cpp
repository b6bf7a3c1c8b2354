// Uploads in parts with a connection cut in the middle of a part, then resumed, over HTTP and
// HTTPS.

#include <string>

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

    httplib::Result sendPart(int chunk) {
        const auto part = content_.substr(chunk * kPartSize, kPartSize);
        const auto path = client_->path("message/attachments/upload?filename=Movie.mov&chunks=3&chunk=" +
                                        std::to_string(chunk));
        return client_->http().Post(path.c_str(), ServerClient::basic(key_), part, "video/quicktime");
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

INSTANTIATE_TEST_SUITE_P(Schemes, UploadTest, ::testing::Bool(), schemeName);

}  // namespace
