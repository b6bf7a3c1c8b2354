/*
 * Checks which HTTPS servers the client accepts and which redirects to HTTPS it follows. Two
 * certificate authorities are made once for the suite, and the file of one is handed to
 * TrustSettings. serverWithCertificateOf starts a server with a certificate from either, and fetch
 * makes one GET and waits for its outcome, so the certificate tests differ only in authority and
 * host name. The redirect test adds a plain server and moves the default HTTPS port through
 * DefaultPorts, a setting that it resets after each request.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

#include "LocalServer.h"
#include "RecordedCompletion.h"
#include "TestCertificateAuthority.h"
#include "network/DefaultPorts.h"
#include "network/HTTPSessionManager.h"
#include "network/NetworkError.h"
#include "network/TrustSettings.h"

using kit::Ref;

namespace {

// HTTPS against servers whose certificates come from an authority made for the test: one
// that the client is told to trust, and one that it is not.
class TLSTest : public testing::Test {
protected:
    // Runs once before the first test. The authorities are shared because the tests only issue
    // from them, and each server gets a fresh certificate and key.
    static void SetUpTestSuite() {
        trusted = new TestCertificateAuthority("trusted test authority");
        untrusted = new TestCertificateAuthority("untrusted test authority");
        ASSERT_EQ(kit::TrustSettings::setAdditionalCertificatesFile(trusted->certificatePath()), nullptr);
    }

    static void TearDownTestSuite() {
        // The setting is changed before the authorities are deleted, because deleting them removes
        // the folders that hold their certificate files.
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
        // Waits before returning, so the local manager outlives the exchange and the caller gets a
        // finished result.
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
    // The issuer is the trusted one, so the host name is the only thing left that can cause the
    // refusal.
    auto server = serverWithCertificateOf(*trusted);
    // "localhost" reaches the same loopback server, but its certificate names 127.0.0.1 only.
    auto completion = fetch(server->url("/hello", "localhost"));
    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->domain(), kit::kURLErrorDomain);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorServerCertificateUntrusted);
    EXPECT_NE(completion->error->localizedDescription().find("“localhost”"), std::string::npos);
}

TEST_F(TLSTest, CertificateOfAnUntrustedAuthorityIsRefused) {
    // Here the address matches the certificate, so the refusal comes from the issuer alone.
    auto server = serverWithCertificateOf(*untrusted);
    auto completion = fetch(server->url("/hello"));
    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorServerCertificateUntrusted);
}

TEST_F(TLSTest, UnreadableCertificateFileIsRefusedAndTheTrustStays) {
    auto error = kit::TrustSettings::setAdditionalCertificatesFile("/nonexistent/ca.pem");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), kit::kPOSIXErrorDomain);

    // The failed call must leave the file set in SetUpTestSuite in force: a server certified by
    // that authority is still accepted.
    auto server = serverWithCertificateOf(*trusted);
    EXPECT_EQ(fetch(server->url("/hello"))->error, nullptr);
}

// A server reached over plain HTTP that moves every request to HTTPS: a request without a
// body follows, with its credentials, only to HTTPS on its own host and the standard port (the
// test's secure server stands in for that port); never to another port or host, never back
// to HTTP; and a body never follows at all, not even with 307 or 308.
TEST_F(TLSTest, AnUpgradeToHttpsIsFollowedOnlyToTheSameHostAndStandardPort) {
    auto secure = serverWithCertificateOf(*trusted);
    LocalServer plain;
    // Atomic because the server's handlers raise it on their own threads while the test reads it.
    std::atomic<int> arrived = 0;
    // Counts the requests that got through to the secure server and echoes their credentials, so a
    // test can tell both whether a redirect was followed and what it carried.
    const auto who = [&arrived](const httplib::Request& request, httplib::Response& response) {
        ++arrived;
        response.set_content(nlohmann::json({{"authorization", request.get_header_value("Authorization")}}).dump(),
                             "application/json");
    };
    secure->routes().Get("/who", who);
    secure->routes().Post("/who", who);
    secure->routes().Get("/down", [&plain](const httplib::Request&, httplib::Response& response) {
        response.status = 301;
        response.set_header("Location", plain.url("/hello"));
    });
    plain.routes().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    const auto securePort = std::to_string(secure->port());
    const std::map<std::string, std::string> moves = {
        {"standard-port", "https://127.0.0.1/who"},
        {"port-named", "https://127.0.0.1:" + securePort + "/who"},
        {"other-host", "https://localhost/who"},
    };
    // The path picks both the status and the target: /up/301/port-named answers 301 with the
    // address that spells out the secure server's port. A target name missing from the map would
    // make at() throw.
    const auto up = [&moves](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1].str());
        response.set_header("Location", moves.at(request.matches[2].str()));
    };
    plain.routes().Get(R"(/up/(\d+)/([a-z-]+))", up);
    plain.routes().Post(R"(/up/(\d+)/([a-z-]+))", up);
    ASSERT_TRUE(plain.start());

    auto manager = kit::make<kit::HTTPSessionManager>();
    manager->requestSerializer()->setAuthorizationHeaderField("KEY", "x");

    struct Case {
        const char* name;
        const char* method;
        std::string url;
        // The port that counts as the standard one for HTTPS during the case. Setting it to the
        // secure server's port lets an address without a port reach that server.
        int standardHttpsPort;
        bool followed;
    };
    // The third case has the same Location as the second, but an unused port is the standard one,
    // so the secure server's port is now a foreign one. The two POST cases use 307 and 308, which
    // would keep the method and the body if followed.
    const Case cases[] = {
        {"to the standard port", "GET", plain.url("/up/301/standard-port"), secure->port(), true},
        {"to the standard port, named", "GET", plain.url("/up/302/port-named"), secure->port(), true},
        {"to another port", "GET", plain.url("/up/301/port-named"), unusedLoopbackPort(), false},
        {"to another host", "GET", plain.url("/up/301/other-host"), secure->port(), false},
        {"back to plain HTTP", "GET", secure->url("/down"), secure->port(), false},
        {"a form by 307", "POST", plain.url("/up/307/standard-port"), secure->port(), false},
        {"a form by 308", "POST", plain.url("/up/308/standard-port"), secure->port(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::DefaultPorts::setForScheme("https", c.standardHttpsPort);
        // The count runs on over all cases: after the two followed ones it stands at 2, so a
        // refused case is compared with its own starting value and not with zero.
        const int arrivedBefore = arrived.load();
        auto request = manager->requestSerializer()->requestWithMethod(c.method, c.url, nullptr);
        ASSERT_TRUE(request);
        if (std::string(c.method) == "POST") {
            request->setHTTPBody(std::string("user=ann&password=correct+horse"));
        }
        RecordedCompletion completion;
        manager->dataTaskWithRequest(*request, nullptr, nullptr, completion.handler())->resume();
        EXPECT_TRUE(completion.wait());
        // Reset before the outcome is checked, because a failing ASSERT leaves the test at once
        // and the changed port would then reach later tests.
        kit::DefaultPorts::reset();
        if (c.followed) {
            ASSERT_EQ(completion->error, nullptr) << completion->error->localizedDescription();
            // The header is the Basic form of the name and password given to the serializer, so
            // the credentials went along to the secure server.
            EXPECT_EQ(completion.json()["authorization"], "Basic S0VZOng=");
        } else {
            ASSERT_NE(completion->error, nullptr);
            EXPECT_EQ(completion->error->code(), kit::kURLErrorRedirectRefused);
            EXPECT_EQ(arrived.load(), arrivedBefore) << "the request followed the move";
        }
    }
}

}  // namespace
