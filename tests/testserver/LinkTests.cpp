// File links: create, list, the three updates and delete, with the account's rights.

#include <string>

#include "ServerTest.h"

using testserver::Endpoint;

namespace {

// Drives the link endpoints of a live test server over HTTP and checks both the answers and what
// the server stored. Requests go through client_ with the API key that SetUp issues, while
// attachments, rights and extra users are arranged by direct calls on server_. The base SetUp has
// to run first, because it creates the server that issues the key. Each test gets its own server,
// so links and rights changed in one test don't reach another.
class LinkTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        key_ = server_->issueApiKey(kEmail);
    }
    // The field is the last path segment, so an id of 7 with "update_expires_at" gives PUT
    // link/7/update_expires_at; the body names the property itself.
    httplib::Result update(const std::string& id, const std::string& field, const nlohmann::json& body) {
        return client_->sendJson("PUT", "link/" + id + "/" + field, key_, body);
    }

    std::string key_;
};

TEST_P(LinkTest, ALinkIsCreatedChangedAndDeleted) {
    const auto attachment = server_->addAttachment(kEmail, "link", "report.pdf", "pdf-bytes");
    // The two flags go out as the string "true" and must come back as JSON booleans, with
    // download_receipt answered as send_download_confirmation.
    const auto created = client_->sendJson("POST", "link", key_,
                                           {{"link",
                                             {{"attachment", attachment.id},
                                              {"expires_at", "2030-02-04"},
                                              {"download_receipt", "true"},
                                              {"require_authentication", "true"}}}});
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 200) << created->body;
    const auto link = ServerClient::json(created)["link"];
    const std::string id = link["id"];
    EXPECT_EQ(link["filename"], "report.pdf");
    // "pdf-bytes" is nine characters long.
    EXPECT_EQ(link["size"], 9);
    EXPECT_EQ(link["expires_at"], "2030-02-04");
    EXPECT_EQ(link["send_download_confirmation"], true);
    EXPECT_EQ(link["require_authentication"], true);
    EXPECT_TRUE(link["url"].is_string());

    for (const auto& [field, body] : std::vector<std::pair<std::string, nlohmann::json>>{
             {"update_authentication", {{"require_authentication", false}}},
             {"update_download_confirmation", {{"send_download_confirmation", false}}},
             {"update_expires_at", {{"expires_at", "2031-01-01"}}}}) {
        const auto answer = update(id, field, body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << field << ": " << answer->body;
    }
    // The list is fetched afresh, so these checks cover the stored link and not merely the answers
    // to the updates.
    auto listed = ServerClient::json(client_->getJson("link", key_))["links"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["require_authentication"], false);
    EXPECT_EQ(listed[0]["send_download_confirmation"], false);
    EXPECT_EQ(listed[0]["expires_at"], "2031-01-01");
    // The recorded body is compared as text, which works because dump() writes compact JSON
    // without spaces.
    EXPECT_EQ(server_->requests(Endpoint::LinkUpdateAuthentication).at(0).body,
              "{\"require_authentication\":false}");

    // The same kind of update has just succeeded, so the 403 below can only come from the
    // withdrawn right.
    server_->updateClientInfo(kEmail, {{"filelink_can_change_expiration", false}});
    const auto forbidden = update(id, "update_expires_at", {{"expires_at", "2032-01-01"}});
    ASSERT_TRUE(forbidden);
    EXPECT_EQ(forbidden->status, 403);
    EXPECT_TRUE(ServerClient::json(forbidden)["error"].is_string());
    // The refused date, 2032-01-01, must not have replaced the one set in the loop.
    EXPECT_EQ(server_->fileLinks(kEmail).at(0)["expires_at"], "2031-01-01");

    const auto removed = client_->http().Delete(client_->path("link/" + id).c_str(), ServerClient::basic(key_));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->status, 200);
    EXPECT_TRUE(ServerClient::json(client_->getJson("link", key_))["links"].empty());
    // Once the link is gone, both a second delete and an update of its id answer 404.
    const auto again = client_->http().Delete(client_->path("link/" + id).c_str(), ServerClient::basic(key_));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 404);
    EXPECT_EQ(update(id, "update_authentication", {{"require_authentication", true}})->status, 404);
}

TEST_P(LinkTest, LinksNeedTheFeatureAndAnAttachmentOfTheUser) {
    server_->addUser("bob@example.com", "pw");
    const auto foreign = server_->addAttachment("bob@example.com", "link", "theirs.txt", "x");
    // The key is that of kEmail but the attachment belongs to bob, hence 422.
    const auto answer = client_->sendJson("POST", "link", key_, {{"link", {{"attachment", foreign.id}}}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 422);

    server_->updateClientInfo(kEmail, {{"can_use_filelinks", nullptr}});  // absent means not allowed
    // The POST repeats the foreign attachment that gave 422 above; 403 now shows that the missing
    // right takes precedence over the bad attachment.
    for (const auto& result : {client_->getJson("link", key_),
                               client_->sendJson("POST", "link", key_, {{"link", {{"attachment", foreign.id}}}})}) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403);
    }
}

TEST_P(LinkTest, ListsHoldTheMostRecentLinksNewestFirst) {
    for (int i = 0; i < 30; ++i) server_->addFileLink(kEmail, {{"filename", "file" + std::to_string(i)}});
    const auto limited = ServerClient::json(client_->getJson("link?limit=20", key_))["links"];
    ASSERT_EQ(limited.size(), 20u);
    // Of file0 to file29, the newest twenty run from file29 down to file10.
    EXPECT_EQ(limited.front()["filename"], "file29");
    EXPECT_EQ(limited.back()["filename"], "file10");
    const auto all = ServerClient::json(client_->getJson("link", key_))["links"];
    ASSERT_EQ(all.size(), 30u);
    EXPECT_EQ(all.front()["filename"], "file29");
    EXPECT_EQ(all.back()["filename"], "file0");
}

// The value false selects plain HTTP only.
INSTANTIATE_TEST_SUITE_P(Schemes, LinkTest, ::testing::Values(false), schemeName);

}  // namespace
