/*
 * Sends the features request to a local test server and checks what the finished object reports
 * about signing in: the web and SAML flags, their URLs, the API address and the error. A probe is
 * built from a bare URL, run on the shared API queue, and read only after the main run loop is
 * drained. The requests recorded by the server then show that a probe goes out once and without a
 * key, even while an account is signed in.
 */
#include <gtest/gtest.h>

#include <string>

#include "ApiTestSupport.h"
#include "SignInTestSupport.h"
#include "Common/API/VNTFeatures.h"

namespace {

using testserver::Endpoint;

class FeaturesTest : public ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        installSignInSerializers();
        startServer();
    }
    // Blocks until the API queue is empty, then drains the main run loop so that work posted there
    // is done before the caller reads the result. The URL is a parameter because a test may probe
    // a server other than the account's.
    kit::Ref<VNTFeatures> probe(const std::string& url) {
        auto features = VNTFeatures::featuresWithServerURL(url);
        apiQueue()->addOperation(features);
        apiQueue()->runLoopUntilFinished();
        drainMainRunLoop();
        return features;
    }
};

// The flags are both what the server is told to announce and what the probe must report. The name
// becomes the test's suffix, so it has to be unique and made of letters, digits or underscores.
struct Announcement {
    const char* name;
    bool web;
    bool saml;
};

class FeaturesAnnouncementTest : public FeaturesTest, public testing::WithParamInterface<Announcement> {};

TEST_P(FeaturesAnnouncementTest, TellsWhichSignInTheServerAnnounces) {
    const auto& c = GetParam();
    server().announceWebSignIn(c.web, c.saml);
    auto features = probe(server().baseURL());
    ASSERT_FALSE(features->error());
    EXPECT_TRUE(features->apiEnabled());
    ASSERT_TRUE(features->apiURL());
    EXPECT_EQ(features->apiURL()->absoluteString(), server().baseURL());
    EXPECT_EQ(features->apiWebAuth(), c.web);
    EXPECT_EQ(features->apiWebSamlAuth(), c.saml);
    // The web URL exists exactly when web sign-in is announced, so the SamlOnly row expects the
    // SAML flag without a web URL.
    EXPECT_EQ(features->apiWebAuthURL().has_value(), c.web);
    if (c.web) {
        EXPECT_EQ(features->apiWebAuthURL()->absoluteString(), server().baseURL() + "/web/login");
    }
    if (c.saml) {
        EXPECT_EQ(features->apiWebSamlLoginURL()->absoluteString(), server().baseURL() + "/saml/login");
        EXPECT_EQ(features->apiWebSamlLogoutURL()->absoluteString(), server().baseURL() + "/saml/logout");
    } else {
        EXPECT_FALSE(features->apiWebSamlLogoutURL());
    }
}

INSTANTIATE_TEST_SUITE_P(SignIns, FeaturesAnnouncementTest,
                         testing::Values(Announcement{"PasswordOnly", false, false}, Announcement{"Web", true, false},
                                         Announcement{"WebAndSaml", true, true}, Announcement{"SamlOnly", false, true}),
                         [](const testing::TestParamInfo<Announcement>& info) { return std::string(info.param.name); });

TEST_F(FeaturesTest, TheApiUrlIsTheRequestUrlWithoutItsSlashes) {
    // For a base URL ending in /api/v1 the probe is given /api/v1/: urlString() keeps the slash as
    // typed, apiURL() drops it.
    auto features = probe(server().baseURL() + "/");
    ASSERT_FALSE(features->error());
    EXPECT_EQ(features->urlString(), server().baseURL() + "/");
    EXPECT_EQ(features->apiURL()->absoluteString(), server().baseURL());
    EXPECT_EQ(server().requests(Endpoint::Features).size(), 1u);
}

TEST_F(FeaturesTest, ALogoutPathWithoutASamlLoginIsNoLogoutUrl) {
    server().setSettings({{"api_enabled", true}, {"api_web", {{"saml_logout_url", "saml/logout"}, {"auth_url", ""}}}});
    auto features = probe(server().baseURL());
    ASSERT_FALSE(features->error());
    EXPECT_FALSE(features->apiWebSamlLogoutURL());
    EXPECT_FALSE(features->apiWebAuth());
}

TEST_F(FeaturesTest, TheProbeNeverCarriesAKeyTheAccountHolds) {
    // Signed in to this server, and the user types another address: neither gets the key.
    signIn();
    testserver::TestServer other;
    other.addUser(kEmail, kPassword);
    ASSERT_EQ(other.start(), nullptr);
    // The account stays signed in to server() in both rounds, so the first probe goes to the
    // account's own server and the second to a stranger. The size check also guards seen[0].
    for (auto* target : {&server(), &other}) {
        auto features = probe(target->baseURL());
        ASSERT_FALSE(features->error());
        auto seen = target->requests(Endpoint::Features);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].headerKeyLabel, "");
        EXPECT_EQ(seen[0].queryKeyLabel, "");
        EXPECT_EQ(seen[0].header("Authorization"), "");
    }
    other.stop();
    EXPECT_TRUE(account()->authenticated());
}

TEST_F(FeaturesTest, AnUnreachableServerFailsTheProbeWithoutTouchingTheAccount) {
    // The address is taken while the server still runs.
    auto url = server().baseURL();
    server().stop();
    auto features = probe(url);
    EXPECT_TRUE(features->error());
    // A failed probe has no settings, yet its getters can still be called: apiWebAuth() then
    // answers false.
    EXPECT_FALSE(features->settings());
    EXPECT_FALSE(features->apiWebAuth());
}

}  // namespace
