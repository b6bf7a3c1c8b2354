#include <gtest/gtest.h>

#include <memory>

#include "LocalServer.h"
#include "RecordedCompletion.h"
#include "TestCertificateAuthority.h"
#include "network/HTTPSessionManager.h"
#include "network/NetworkError.h"
#include "network/TrustSettings.h"

using kit::Ref;

namespace {

// HTTPS against servers whose certificates come from an authority made for the test: one
// that the client is told to trust, and one that it is not.
class TLSTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        trusted = new TestCertificateAuthority("trusted test authority");
        untrusted = new TestCertificateAuthority("untrusted test authority");
        ASSERT_EQ(kit::TrustSettings::setAdditionalCertificatesFile(trusted->certificatePath()), nullptr);
    }

    static void TearDownTestSuite() {
        kit::TrustSettings::setAdditionalCertificatesFile("");
        delete trusted;
        delete untrusted;
    }

    static std::unique_ptr<LocalServer> serverWithCertificateOf(TestCertificateAuthority& authority) {
        auto issued = authority.issueServerCertificate("IP:127.0.0.1");
        auto server = std::make_unique<LocalServer>(issued.certificatePath, issued.keyPath);
        server->routes().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"hello":"world"})", "application/json");
        });
        EXPECT_TRUE(server->start());
        return server;
    }

    static RecordedCompletion fetch(const std::string& url) {
        auto manager = kit::make<kit::HTTPSessionManager>();
        auto request = manager->requestSerializer()->requestWithMethod("GET", url, nullptr);
        RecordedCompletion completion;
        manager->dataTaskWithRequest(*request, nullptr, nullptr, completion.handler())->resume();
        EXPECT_TRUE(completion.wait());
        return completion;
    }

    static TestCertificateAuthority* trusted;
    static TestCertificateAuthority* untrusted;
};

TestCertificateAuthority* TLSTest::trusted = nullptr;
TestCertificateAuthority* TLSTest::untrusted = nullptr;

TEST_F(TLSTest, TrustedCertificateForTheHostGivesTheAnswer) {
    auto server = serverWithCertificateOf(*trusted);
    auto completion = fetch(server->url("/hello"));
    ASSERT_EQ(completion->error, nullptr) << completion->error->localizedDescription();
    EXPECT_EQ(completion.json(), nlohmann::json({{"hello", "world"}}));
}

TEST_F(TLSTest, CertificateThatIsNotForTheHostIsRefused) {
    auto server = serverWithCertificateOf(*trusted);
    // "localhost" reaches the same loopback server, but its certificate names 127.0.0.1 only.
    auto completion = fetch(server->url("/hello", "localhost"));
    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->domain(), kit::kURLErrorDomain);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorServerCertificateUntrusted);
    EXPECT_NE(completion->error->localizedDescription().find("“localhost”"), std::string::npos);
}

TEST_F(TLSTest, CertificateOfAnUntrustedAuthorityIsRefused) {
    auto server = serverWithCertificateOf(*untrusted);
    auto completion = fetch(server->url("/hello"));
    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorServerCertificateUntrusted);
}

TEST_F(TLSTest, UnreadableCertificateFileIsRefusedAndTheTrustStays) {
    auto error = kit::TrustSettings::setAdditionalCertificatesFile("/nonexistent/ca.pem");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), kit::kPOSIXErrorDomain);

    auto server = serverWithCertificateOf(*trusted);
    EXPECT_EQ(fetch(server->url("/hello"))->error, nullptr);
}

// A server reached over plain HTTP that moves every request to HTTPS on its own host: the
// request follows, with its credentials, but never to another host and never back to HTTP.
TEST_F(TLSTest, AnUpgradeToHttpsOnTheSameHostIsFollowedButNeverTheWayBack) {
    auto secure = serverWithCertificateOf(*trusted);
    LocalServer plain;
    secure->routes().Get("/who", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(nlohmann::json({{"authorization", request.get_header_value("Authorization")}}).dump(),
                             "application/json");
    });
    secure->routes().Get("/down", [&plain](const httplib::Request&, httplib::Response& response) {
        response.status = 301;
        response.set_header("Location", plain.url("/hello"));
    });
    plain.routes().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    plain.routes().Get(R"(/up/(same|other))", [&secure](const httplib::Request& request, httplib::Response& response) {
        response.status = 301;
        response.set_header("Location", secure->url("/who", request.matches[1] == "same" ? "127.0.0.1" : "localhost"));
    });
    ASSERT_TRUE(plain.start());

    auto manager = kit::make<kit::HTTPSessionManager>();
    manager->requestSerializer()->setAuthorizationHeaderField("KEY", "x");
    const auto fetchWithKey = [&](const std::string& url) {
        RecordedCompletion completion;
        manager->dataTaskWithRequest(*manager->requestSerializer()->requestWithMethod("GET", url, nullptr), nullptr,
                                     nullptr, completion.handler())
            ->resume();
        EXPECT_TRUE(completion.wait());
        return completion;
    };

    const auto upgraded = fetchWithKey(plain.url("/up/same"));
    ASSERT_EQ(upgraded->error, nullptr) << upgraded->error->localizedDescription();
    EXPECT_EQ(upgraded.json()["authorization"], "Basic S0VZOng=");

    for (const auto& refused : {plain.url("/up/other"), secure->url("/down")}) {
        SCOPED_TRACE(refused);
        const auto completion = fetchWithKey(refused);
        ASSERT_NE(completion->error, nullptr);
        EXPECT_EQ(completion->error->code(), kit::kURLErrorRedirectRefused);
    }
}

}  // namespace
