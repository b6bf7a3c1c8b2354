// Sign-in, API-key checks, malformed requests and armed failures, over HTTP and HTTPS.

#include <functional>
#include <string>
#include <vector>

#include "ServerTest.h"

using testserver::Endpoint;

namespace {

// Empty: the server and the client come from ServerTest, and the class gives the tests below a
// suite name of their own.
class AccessTest : public ServerTest {};

TEST_P(AccessTest, PasswordSignInIssuesAKeyThatOpensTheAccount) {
    const auto refused =
        client_->sendJson("POST", "login", "", {{"user", {{"email", kEmail}, {"password", "wrong"}}}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(ServerClient::json(refused)["error"], "Invalid email or password");

    const auto key = client_->signIn("ANN@example.com", kPassword);  // e-mail in any letter case
    ASSERT_FALSE(key.empty());
    // Asks the server object directly whether it knows the key; the account request below then
    // tries the same key over the wire.
    EXPECT_TRUE(server_->isKeyValid(key));

    const auto account = client_->getJson("account", key);
    ASSERT_TRUE(account);
    ASSERT_EQ(account->status, 200);
    const auto user = ServerClient::json(account)["user"];
    EXPECT_EQ(user["email"], kEmail);
    EXPECT_TRUE(user.contains("version_numeric"));
    EXPECT_EQ(user["can_use_filelinks"], true);
}

TEST_P(AccessTest, EveryKeyTheRequestCarriesMustBelongToOneUser) {
    server_->addUser("bob@example.com", "pw");
    const auto key = server_->issueApiKey(kEmail);
    const auto otherKey = server_->issueApiKey("bob@example.com");
    // One request to the account: the headers and the query are the two places a key can come in,
    // and status is the answer expected.
    struct Case {
        const char* name;
        httplib::Headers headers;
        std::string query;
        int status;
    };
    // The last row sets the rule: both keys are valid, but they belong to different users, so the
    // request is refused. The same key in both places is accepted.
    const std::vector<Case> cases = {
        {"basic header", ServerClient::basic(key), "", 200},
        {"query parameter", {}, "?api_key=" + key, 200},
        {"both, same key", ServerClient::basic(key), "?api_key=" + key, 200},
        {"no key", {}, "", 401},
        {"basic password other than x", ServerClient::basic(key, "secret"), "", 401},
        {"basic header not base64", {{"Authorization", "Basic %%%"}}, "", 401},
        {"bearer instead of basic", {{"Authorization", "Bearer " + key}}, "", 401},
        {"unknown key", ServerClient::basic("0123456789abcdef"), "", 401},
        {"unknown query key", {}, "?api_key=nope", 401},
        {"keys of two users", ServerClient::basic(key), "?api_key=" + otherKey, 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = client_->http().Get((client_->path("account") + c.query).c_str(), c.headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        if (c.status != 200) {
            EXPECT_TRUE(ServerClient::json(answer)["error"].is_string());
        }
    }

    // Records name the keys by label and never hold them.
    const auto recorded = server_->requests(Endpoint::Account);
    // Each case made one record, in the order of the table, so an index below is a row: 2 is the
    // same key in both places, 3 no key, 7 the unknown key.
    ASSERT_EQ(recorded.size(), cases.size());
    const auto& both = recorded[2];
    EXPECT_EQ(both.header("Authorization"), "Basic REDACTED");
    EXPECT_EQ(both.queryParameter("api_key"), "REDACTED");
    EXPECT_EQ(both.headerKeyLabel, server_->keyLabel(key));
    EXPECT_EQ(both.queryKeyLabel, server_->keyLabel(key));
    EXPECT_EQ(both.user, kEmail);
    // A request without a key has an empty label; a key the server does not know is labelled
    // invalid.
    EXPECT_EQ(recorded[3].headerKeyLabel, "");
    EXPECT_EQ(recorded[7].headerKeyLabel, "invalid");
    // Searches the stored query and header values themselves, where a key could stay behind even
    // if the labels are right.
    for (const auto& request : server_->requests()) {
        EXPECT_EQ(request.query.find(key), std::string::npos);
        for (const auto& [name, value] : request.headers) EXPECT_EQ(value.find(key), std::string::npos) << name;
    }
}

TEST_P(AccessTest, MalformedRequestsGetAJsonErrorAndTheServerCarriesOn) {
    const auto key = server_->issueApiKey(kEmail);
    struct Case {
        const char* method;
        std::string path;
        std::string body;
        std::string contentType;
        int status;
    };
    const std::string json = "application/json; charset=utf-8";
    // The rows range from JSON that is cut off to fields of the wrong type and missing parameters.
    // 2030-02-30 has the right form but is no day of the calendar, so the date itself must be
    // checked and not just its pattern; the text/plain row holds well-formed JSON and is refused
    // for its content type, with 415.
    const std::vector<Case> cases = {
        {"POST", "login", "{\"user\": {\"email\": ", json, 400},
        {"POST", "login", "{\"user\": \"ann\"}", json, 400},
        {"POST", "login", "{\"user\": {\"email\": 5, \"password\": \"p\"}}", json, 400},
        {"POST", "login", "[]", json, 400},
        {"POST", "link", "{\"link\": {}}", json, 400},
        {"POST", "link", "{\"link\": {\"attachment\": \"a\"}}", "text/plain", 415},
        {"POST", "link", "{\"link\": {\"attachment\": \"a\", \"expires_at\": \"2030-02-30\"}}", json, 400},
        {"PUT", "link/abc/update_authentication", "{\"require_authentication\": \"false\"}", json, 400},
        {"POST", "message", "{\"message\": {\"recipients\": \"bob@example.com\"}}", json, 400},
        {"POST", "message", "{\"message\": {\"recipients\": [\"b@x\"], \"authorization\": 9}}", json, 400},
        {"POST", "requests", "{\"request\": {\"recipient\": [\"bob@example.com\"]}}", json, 400},
        {"GET", "link?limit=ten", "", "", 400},
        {"GET", "attachments/upload?filename=f&chunks=2&chunk=2", "", "", 400},
        {"GET", "attachments/upload?filename=f&chunks=2", "", "", 400},
        {"POST", "message/attachments/upload", "bytes", "application/octet-stream", 400},
        {"POST", "other/attachments/upload?filename=f", "bytes", "application/octet-stream", 404},
        {"GET", "no/such/request", "", "", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        // Built by hand because the cases need bodies that are not valid JSON and a free choice of
        // method and content type.
        httplib::Request request;
        request.method = c.method;
        request.path = client_->path(c.path);
        request.headers = ServerClient::basic(key);
        request.body = c.body;
        if (!c.contentType.empty()) request.set_header("Content-Type", c.contentType);
        const auto answer = client_->http().send(request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        const auto error = ServerClient::json(answer);
        // Indexing a constant JSON value that is no object throws, so this has to stop the test
        // first.
        ASSERT_TRUE(error.is_object()) << answer->body;
        EXPECT_TRUE(error["error"].is_string());
    }
    const auto features = client_->getJson("", "");
    ASSERT_TRUE(features);
    EXPECT_EQ(features->status, 200);
    EXPECT_EQ(ServerClient::json(features)["settings"]["api_enabled"], true);
}

TEST_P(AccessTest, ArmedFailuresAnswerTheirEndpointThenRunOut) {
    const auto key = server_->issueApiKey(kEmail);
    const std::string body = "{\"errors\": [\"Down for maintenance\"]}";
    // Armed for Account alone: requests to another endpoint neither get this answer nor use up one
    // of the two.
    server_->failNext(2, 503, body, Endpoint::Account);

    for (int i = 0; i < 2; ++i) {
        const auto failed = client_->getJson("account", key);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->status, 503);
        EXPECT_EQ(failed->body, body);
        const auto features = client_->getJson("", "");  // another endpoint is not touched
        ASSERT_TRUE(features);
        EXPECT_EQ(features->status, 200);
    }
    const auto served = client_->getJson("account", key);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // Two failed and one served: a request answered by an armed failure is counted like any other.
    EXPECT_EQ(server_->requestCount(Endpoint::Account), 3u);
    EXPECT_EQ(server_->requestCount(Endpoint::Features), 2u);
}

// Runs each AccessTest twice, with the parameter false and true; the TEST cases below are outside
// it and choose HTTPS themselves.
INSTANTIATE_TEST_SUITE_P(Schemes, AccessTest, ::testing::Bool(), schemeName);

TEST(TestServerCertificate, ServesLocalhostAndTheLoopbackAddressUnderItsOwnCa) {
    testserver::TestServerOptions options;
    options.https = true;
    testserver::TestServer server(options);
    ASSERT_EQ(server.start(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(server.caFilePath()));
    // One certificate has to be valid for both the address and the name, since the same server
    // answers both rounds.
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        httplib::Client client("https://" + host + ":" + std::to_string(server.port()));
        client.set_ca_cert_path(server.caFilePath().c_str());
        client.enable_server_certificate_verification(true);
        const auto answer = client.Get("/api/v1");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
    }

    httplib::Client untrusting(server.origin());
    // With no CA file to read there is nothing that vouches for the server's own CA, so the same
    // request that worked above must fail.
    untrusting.set_ca_cert_path("/nonexistent-ca.pem");
    untrusting.enable_server_certificate_verification(true);
    EXPECT_FALSE(untrusting.Get("/api/v1"));
}

TEST(TestServerCertificate, AWrongHostCertificateFailsTheHostNameCheck) {
    testserver::TestServerOptions options;
    options.https = true;
    options.certificateForWrongHost = true;
    testserver::TestServer server(options);
    ASSERT_EQ(server.start(), nullptr);
    httplib::Client client(server.origin());
    client.set_ca_cert_path(server.caFilePath().c_str());
    client.enable_server_certificate_verification(true);
    const auto answer = client.Get("/api/v1");
    ASSERT_FALSE(answer);
    // The CA given is the server's own, so what is left to fail is the host name; the exact error
    // tells this from a connection that was refused.
    EXPECT_EQ(answer.error(), httplib::Error::SSLServerVerification);
}

}  // namespace
