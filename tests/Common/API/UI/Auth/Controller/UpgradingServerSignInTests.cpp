#include <gtest/gtest.h>

#include <string>

#include "../../../../TestLogFolder.h"
#include "../../../Upload/UploadTestFile.h"
#include "../../../SignInTestSupport.h"
#include "AuthControllerTestSupport.h"
#include "Common/API/UI/Auth/Controller/VNTExternalAuthViewController.h"
#include "Common/API/Upload/VNTFileUploadChunked.h"
#include "Common/API/Upload/VNTUploadSerializers.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "network/DefaultPorts.h"
#include "services/WebView.h"
#include "testserver/PlainRedirector.h"

namespace {

using testserver::Endpoint;

constexpr const char* kPlainAddress = "http://127.0.0.1/api/v1";
constexpr const char* kSecureAddress = "https://127.0.0.1/api/v1";

// A person who chose HTTP for a server that moves every plain request to HTTPS on its own host
// (the test's servers stand in for the standard ports: the redirector for 80, the API server
// for 443). The move is carried into the account: the password, the key and every upload go
// to HTTPS only, and no body is ever sent to the plain port.
class UpgradingServerSignInTest : public AuthControllerTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        AuthControllerTest::SetUp();
        testserver::TestServerOptions options;
        options.https = true;
        startServer(options);
        redirector_ = std::make_unique<testserver::PlainRedirector>(GetParam(), "https://127.0.0.1");
        ASSERT_EQ(redirector_->start(), nullptr);
        kit::DefaultPorts::setForScheme("http", redirector_->port());
        kit::DefaultPorts::setForScheme("https", server().port());
    }
    void TearDown() override {
        redirector_->stop();
        kit::DefaultPorts::reset();
        AuthControllerTest::TearDown();
    }

    // The address typed with its scheme, the user name, and the press that probes the server.
    void typeAddressAndProbe() {
        makeController();
        serverField_->setStringValue(kPlainAddress);
        userField_->setStringValue(kEmail);
        pressAndProbe();
    }

    // Nothing but requests without a body, and never a key, reached the plain port.
    void expectNothingSentInTheClear() const {
        for (const auto& received : redirector_->received()) {
            SCOPED_TRACE(received.method + " " + received.target);
            EXPECT_EQ(received.method, "GET");
            EXPECT_EQ(received.bodyBytes, 0u);
            EXPECT_FALSE(received.authorization);
        }
    }

    std::unique_ptr<testserver::PlainRedirector> redirector_;
};

TEST_P(UpgradingServerSignInTest, ThePasswordSignInAndAnUploadOfTwoPartsGoToHttps) {
    typeAddressAndProbe();
    ASSERT_TRUE(controller_->credentialsVisible());
    EXPECT_EQ(redirector_->received().size(), 1u) << "the probe";
    EXPECT_EQ(account()->serverPath(), kSecureAddress);

    passwordField_->setStringValue(kPassword);
    pressAndSignIn();
    ASSERT_EQ(controller_->lucky, 1) << (label_->presentingError() ? label_->presentingError()->localizedDescription()
                                                                     : std::string("no error shown"));
    EXPECT_TRUE(alerts_.empty());
    EXPECT_EQ(server().requestCount(Endpoint::Login), 1u);
    EXPECT_EQ(account()->serverPath(), kSecureAddress);
    EXPECT_TRUE(account()->authenticated());
    TestLogFolder::rememberApiKey(account()->token());

    // Every later request goes to HTTPS: an upload of two parts, whose streamed bodies could
    // not follow a move.
    VNTInstallUploadSerializers();
    VNTPreferences::shared()->setLimitUploadSpeed(false);
    constexpr std::uint64_t kTwoParts = VNTFileUploadChunked::kChunkSize + 1;
    UploadTestFile file(home_.temporary() / "Movie.mov", kTwoParts);
    const auto url = kit::URL::fileURLWithPath(file.path().string());
    auto upload = VNTFileUploadChunked::newWithFileURLFunc([url] { return url; }, "message");
    upload->enqueue();
    upload->waitUntilCompleted();
    ASSERT_EQ(upload->error(), nullptr) << upload->error()->localizedDescription();
    const auto attachment = server().attachment(upload->result());
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->size, kTwoParts);
    EXPECT_EQ(attachment->sha256, file.sha256());
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 2u);
    expectNothingSentInTheClear();
}

TEST_P(UpgradingServerSignInTest, TheWebSignInOpensOverHttpsAndTakesItsKeyPage) {
    server().announceWebSignIn(true, false);
    typeAddressAndProbe();
    ASSERT_EQ(controller_->external.size(), 1u);
    const auto features = controller_->external[0];
    ASSERT_TRUE(features->apiWebAuthURL());
    EXPECT_EQ(features->apiWebAuthURL()->absoluteString(), std::string(kSecureAddress) + "/web/login");

    auto webView = kit::make<kit::WebView>();
    auto web = kit::make<VNTExternalAuthViewController>();
    int signedIn = 0;
    web->setWebView(webView);
    web->setUserAccountVerificationCompleted([&signedIn] { ++signedIn; });
    web->open(features, false);
    ASSERT_TRUE(runMainUntil([&] { return !webView->isLoading(); }));
    drainMainRunLoop();
    auto email = webView->document()->getElementById("email");
    auto password = webView->document()->getElementById("password");
    ASSERT_TRUE(email && password);
    email->setValue(kEmail);
    password->setValue(kPassword);
    auto forms = webView->document()->getElementsByTagName("form");
    ASSERT_FALSE(forms.empty());
    ASSERT_TRUE(webView->submitForm(forms[0]));
    ASSERT_TRUE(runMainUntil([&] { return signedIn > 0 || !webView->isLoading(); }));
    drainMainRunLoop();

    EXPECT_EQ(signedIn, 1);
    EXPECT_EQ(account()->serverPath(), kSecureAddress);
    EXPECT_TRUE(server().isKeyValid(account()->token()));
    EXPECT_EQ(account()->username(), kEmail);
    TestLogFolder::rememberApiKey(account()->token());
    expectNothingSentInTheClear();
}

INSTANTIATE_TEST_SUITE_P(Moves, UpgradingServerSignInTest, testing::Values(301, 308),
                         [](const testing::TestParamInfo<int>& info) { return "Status" + std::to_string(info.param); });

// A move to HTTPS on another port leads to another server: the probe does not follow it, and
// nothing of the account is taken from there.
TEST_F(AuthControllerTest, AMoveToHttpsOnAnotherPortIsNotFollowed) {
    testserver::TestServerOptions options;
    options.https = true;
    startServer(options);
    testserver::PlainRedirector redirector(301, "https://127.0.0.1:" + std::to_string(server().port()));
    ASSERT_EQ(redirector.start(), nullptr);
    kit::DefaultPorts::setForScheme("http", redirector.port());
    makeController();
    serverField_->setStringValue(kPlainAddress);
    userField_->setStringValue(kEmail);
    pressAndProbe();
    redirector.stop();
    kit::DefaultPorts::reset();

    EXPECT_FALSE(controller_->serverFeatures());
    EXPECT_EQ(server().requestCount(Endpoint::Features), 0u);
    EXPECT_EQ(account()->serverPath(), "");
}

}  // namespace
