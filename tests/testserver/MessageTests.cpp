// Messages, file requests, and the web and SAML sign-in with the SAML sign-out.

#include <regex>
#include <string>

#include "ServerTest.h"
#include "testserver/Base64.h"

namespace {

// Exercises messages, file requests and the SAML sign-in against a live server, with one account
// sending to another. Requests go through client_, while rights are switched and stored results
// read by direct calls on server_. SetUp lets the base create the server before it adds the second
// user and issues the sender's key. The SAML test doesn't use that key: it earns its own from the
// sign-in pages and then ends it.
class MessageTest : public ServerTest {
protected:
    static constexpr const char* kBob = "bob@example.com";

    void SetUp() override {
        ServerTest::SetUp();
        server_->addUser(kBob, "pw");
        key_ = server_->issueApiKey(kEmail);
    }

    std::string key_;
};

TEST_P(MessageTest, ASentMessageReachesTheRecipientsInboxAndTheSendersSentList) {
    const auto attachment = server_->addAttachment(kEmail, "message", "a.txt", "abc");
    // The empty lists are written as json::array() because an empty pair of braces would become
    // null; the braces around a single recipient or attachment id make an array of one.
    const auto sent = client_->sendJson("POST", "message", key_,
                                        {{"message",
                                          {{"recipients", {kBob}},
                                           {"cc", nlohmann::json::array()},
                                           {"bcc", nlohmann::json::array()},
                                           {"subject", "Hello"},
                                           {"message", "Body"},
                                           {"attachments", {attachment.id}},
                                           {"bcc_myself", true},
                                           {"authorization", 3},
                                           {"send_email", "true"}}}});
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->status, 200) << sent->body;
    const auto message = ServerClient::json(sent)["message"];
    EXPECT_EQ(message["sender"], kEmail);
    EXPECT_EQ(message["recipients"], nlohmann::json({kBob, kEmail}));  // the copy to the sender
    EXPECT_EQ(message["attachments"][0]["id"], attachment.id);
    // The size is that of the attachment "abc", three bytes.
    EXPECT_EQ(message["size"], 3);

    // Bob's own key is needed here, since the inbox and the sent list depend on whose key asks.
    const auto bobKey = client_->signIn(kBob, "pw");
    const auto inbox = ServerClient::json(client_->getJson("messages/inbox", bobKey))["messages"];
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0]["id"], message["id"]);
    EXPECT_EQ(ServerClient::json(client_->getJson("messages/sent", key_))["messages"].size(), 1u);
    EXPECT_TRUE(ServerClient::json(client_->getJson("messages/sent", bobKey))["messages"].empty());
}

TEST_P(MessageTest, OptionsTheAccountMayNotChangeAreRefused) {
    struct Case {
        const char* right;
        nlohmann::json option;
    };
    // Each row pairs a right with the one option it governs, so authorization 0 is refused when
    // message_can_use_anyone is off.
    for (const auto& c : std::vector<Case>{
             {"message_can_change_private_message", {{"private_message", true}}},
             {"message_can_change_expiration", {{"expires_at", "2030-01-01"}}},
             {"message_can_use_anyone", {{"authorization", 0}}},
         }) {
        SCOPED_TRACE(c.right);
        server_->updateClientInfo(kEmail, {{c.right, false}});
        auto body = nlohmann::json{{"recipients", {kBob}}};
        // Merges the option into a body that otherwise holds only the recipients, leaving the
        // option as the only thing to refuse.
        body.update(c.option);
        const auto answer = client_->sendJson("POST", "message", key_, {{"message", body}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403);
        // The right is given back so that the next row is refused by its own right alone.
        server_->updateClientInfo(kEmail, {{c.right, true}});
    }
    // None of the three refused messages may have been stored.
    EXPECT_TRUE(server_->sentMessages(kEmail).empty());
}

TEST_P(MessageTest, AFileRequestIsStoredUnlessTheAccountMayNotSendOne) {
    const nlohmann::json body = {{"request",
                                  {{"recipient", kBob},
                                   {"subject", "Files please"},
                                   {"message", "Upload here"},
                                   {"expires_at", "2030-01-01"},
                                   {"bcc_myself", false},
                                   {"send_email", "true"}}}};
    const auto answer = client_->sendJson("POST", "requests", key_, body);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(ServerClient::json(answer)["request"]["recipient"], kBob);
    ASSERT_EQ(server_->fileRequests(kEmail).size(), 1u);

    server_->updateClientInfo(kEmail, {{"can_use_file_requests", false}});
    // This is the body that was accepted above, so only the withdrawn right can explain the
    // refusal, and the stored count stays at one.
    const auto refused = client_->sendJson("POST", "requests", key_, body);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(server_->fileRequests(kEmail).size(), 1u);
}

// The value of the first element matching `pattern`'s group in a page.
std::string pageValue(const std::string& page, const std::string& pattern) {
    // The search matches anywhere in the page and returns the first capture group; without a match
    // the result is empty, which callers can test for.
    std::smatch match;
    return std::regex_search(page, match, std::regex(pattern)) ? match[1].str() : std::string();
}

TEST_P(MessageTest, SamlSignInAcceptsOnlyItsOwnResponseOnceAndSignOutEndsTheKey) {
    server_->announceWebSignIn(true, true);
    // The settings are asked with an empty key, which sends no Authorization header, as a client
    // would before it has signed in.
    const auto settings = ServerClient::json(client_->getJson("", ""))["settings"]["api_web"];
    EXPECT_EQ(settings["auth_url"], "web/login");
    EXPECT_EQ(settings["saml_auth_url"], "saml/login");
    EXPECT_EQ(settings["saml_logout_url"], "saml/logout");

    // The body is already form-encoded: %40 stands for "@" and "+" for a space, so the password
    // read is "correct horse", the value of kPassword.
    const auto form = client_->http().Post(client_->path("saml/login").c_str(),
                                           "email=ann%40example.com&password=correct+horse",
                                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    const auto response = pageValue(form->body, "name=\"SAMLResponse\" value=\"([^\"]+)\"");
    ASSERT_FALSE(response.empty()) << form->body;

    // Passing Params makes the library encode the value, which matters because Base64 text can
    // hold "+", and a form reader would turn that into a space.
    const auto post = [&](const std::string& samlResponse) {
        httplib::Params fields{{"SAMLResponse", samlResponse}};
        return client_->http().Post(client_->path("saml/acs").c_str(), fields);
    };
    // This response names an existing user, so the 400 isn't due to an unknown account; the server
    // simply never issued it.
    const auto forged = testserver::base64Encode(
        "<samlp:Response ID=\"00\"><saml:Assertion><saml:Subject><saml:NameID>bob@example.com</saml:NameID>"
        "</saml:Subject></saml:Assertion></samlp:Response>");
    EXPECT_EQ(post(forged)->status, 400);

    // The genuine response still works after the refused one, and it is spent by this post:
    // sending it again gives 400.
    const auto signedIn = post(response);
    ASSERT_TRUE(signedIn);
    ASSERT_EQ(signedIn->status, 200);
    const auto key = pageValue(signedIn->body, "id=\"api_key\">([0-9a-f]+)<");
    ASSERT_TRUE(server_->isKeyValid(key));
    EXPECT_EQ(post(response)->status, 400) << "a response is accepted once";

    // The key travels both in the query and as basic authorization.
    const auto signOut =
        client_->http().Delete((client_->path("saml/logout") + "?api_key=" + key).c_str(), ServerClient::basic(key));
    ASSERT_TRUE(signOut);
    EXPECT_EQ(signOut->status, 200);
    EXPECT_FALSE(server_->isKeyValid(key));
    // The ended key is also tried on an ordinary endpoint, so the sign-out is seen by clients too.
    EXPECT_EQ(client_->getJson("account", key)->status, 401);
}

INSTANTIATE_TEST_SUITE_P(Schemes, MessageTest, ::testing::Values(false), schemeName);

}  // namespace
