/*
 * Checks sign-in pages whose forms exist only once their scripts run, and a SAML round trip
 * between two host names served by one server. The client runs no scripts, so the tests search the
 * page text with regular expressions and make the scripts' posts themselves. The round trip goes
 * from the start page's redirect to the provider, then back to saml/acs, which yields an API key.
 */
#include <regex>
#include <string>

#include "ServerTest.h"
#include "testserver/ScriptedSignInPages.h"

namespace {

using testserver::ScriptedSignInPages;

class ScriptedSignInTest : public ServerTest {
protected:
    std::string origin(const std::string& host) const {
        return std::string(GetParam() ? "https" : "http") + "://" + host + ":" + std::to_string(server_->port());
    }
    static std::string firstMatch(const std::string& text, const std::string& pattern) {
        std::smatch match;
        return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
    }
    // The identity provider's answer to a sign-in, asked on the provider's host name.
    httplib::Result providerSignIn(const std::string& password) {
        httplib::Params fields{{"email", kEmail}, {"password", password}};
        // Only the Host header names localhost; the connection is still the client's own, so no
        // second client is needed.
        return client_->http().Post(client_->path(ScriptedSignInPages::kProviderPath).c_str(),
                                    {{"Host", "localhost:" + std::to_string(server_->port())}}, fields);
    }
};

TEST_P(ScriptedSignInTest, ThePagesHoldNoFormWithoutTheirScripts) {
    for (const auto* path : {ScriptedSignInPages::kPasswordPath, ScriptedSignInPages::kProviderPath}) {
        const auto page = client_->http().Get(client_->path(path).c_str());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        // The markup must lack the elements while the script text that creates them is present.
        EXPECT_EQ(page->body.find("<form"), std::string::npos) << path;
        EXPECT_EQ(page->body.find("<input"), std::string::npos) << path;
        EXPECT_NE(page->body.find("createElement('input')"), std::string::npos) << path;
    }
}

TEST_P(ScriptedSignInTest, TheSamlRoundTripGoesThroughTheProviderOnTheOtherHostName) {
    const auto start = client_->http().Get(client_->path(ScriptedSignInPages::kSamlPath).c_str());
    ASSERT_TRUE(start);
    // The redirect is visible here because the client doesn't follow redirects unless told to.
    EXPECT_EQ(start->status, 302);
    EXPECT_EQ(start->get_header_value("Location"),
              origin("localhost") + client_->path(ScriptedSignInPages::kProviderPath));

    const auto refused = providerSignIn("wrong");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->body.find("Invalid email or password"), std::string::npos);
    EXPECT_EQ(refused->body.find("SAMLResponse"), std::string::npos);

    const auto posting = providerSignIn(kPassword);
    ASSERT_TRUE(posting);
    EXPECT_EQ(posting->body.find("<form"), std::string::npos);
    EXPECT_NE(posting->body.find("post(\"" + origin("127.0.0.1") + client_->path("saml/acs") + "\""),
              std::string::npos)
        << posting->body;
    const auto response = firstMatch(posting->body, "SAMLResponse: \"([^\"]+)\"");
    ASSERT_FALSE(response.empty());

    httplib::Params fields{{"SAMLResponse", response}};
    const auto signedIn = client_->http().Post(client_->path("saml/acs").c_str(), fields);
    ASSERT_TRUE(signedIn);
    ASSERT_EQ(signedIn->status, 200);
    EXPECT_TRUE(server_->isKeyValid(firstMatch(signedIn->body, "id=\"api_key\">([0-9a-f]+)<")));
}

// Both schemes are run, since the expected origins contain the scheme.
INSTANTIATE_TEST_SUITE_P(Schemes, ScriptedSignInTest, ::testing::Values(false, true), schemeName);

}  // namespace
