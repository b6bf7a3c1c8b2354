/*
 * Sets up and takes down the process-wide state the API tests share: default keychain, account,
 * API format, log level and additional trusted certificates. ApiServerTest adds a local server,
 * which a test starts with startServer before it calls issueKey or signIn. Tear-down empties the
 * queue before the keychain and the server go away.
 */
#include "ApiTestSupport.h"

#include "../TestLogFolder.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Common/API/JSON/Serializer/VNTClientInfoJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTRetrieveApiKeyJsonSerializer.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/API/VNTRetrieveApiKey.h"
#include "network/TrustSettings.h"

namespace {

template <class Serializer>
VNTApiSerializerTable::Entry entryOf() {
    return {{kApiRequestSerializer, kit::make<Serializer>()}, {kApiResponsSerializer, kit::make<Serializer>()}};
}

}  // namespace

void installApiFormat() {
    VNTApi::shared()->setFormat(kit::make<VNTApiFormat>(kVNTApiFormatTypeJSON, kVNTApiFormatContentTypeJSON));
    VNTRetrieveApiKey::serializers().setEntry(kVNTApiFormatTypeJSON, entryOf<VNTRetrieveApiKeyJsonSerializer>());
    VNTClientInfo::serializers().setEntry(kVNTApiFormatTypeJSON, entryOf<VNTClientInfoJsonSerializer>());
}

void ApiTest::SetUp() {
    // Everything is logged, so that the log check sees every line a request could write.
    VNTGlobalLogLevel = VNTLogLevelVerbose;
    kit::Keychain::setDefaultKeychain(keychain_);
    // Comes after the keychain is replaced, so that anything the load reads from the default
    // keychain is the test's own.
    account()->load();
    installApiFormat();
    VNTApi::shared()->install();
}

void ApiTest::TearDown() {
    // The queue runs out first, since its last requests may leave main-thread work for the drain.
    apiQueue()->runLoopUntilFinished();
    drainMainRunLoop();
    kit::Keychain::setDefaultKeychain(nullptr);
    VNTGlobalLogLevel = VNTDefaultLogLevel.load();
}

void ApiServerTest::SetUp() { ApiTest::SetUp(); }

void ApiServerTest::TearDown() {
    // Requests still queued finish here, while the server is still running.
    ApiTest::TearDown();
    if (server_) {
        server_->stop();
    }
    kit::TrustSettings::setAdditionalCertificatesFile("");
}

void ApiServerTest::startServer(testserver::TestServerOptions options) {
    server_ = std::make_unique<testserver::TestServer>(options);
    server_->addUser(kEmail, kPassword);
    // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
    // the failure.
    ASSERT_EQ(server_->start(), nullptr);
    if (options.https) {
        ASSERT_EQ(kit::TrustSettings::setAdditionalCertificatesFile(server_->caFilePath().string()), nullptr);
    }
}

std::string ApiServerTest::issueKey() {
    auto key = server_->issueApiKey(kEmail);
    TestLogFolder::rememberApiKey(key);
    return key;
}

std::string ApiServerTest::signIn() {
    auto key = issueKey();
    account()->setApiUrlString(server_->baseURL(), false);
    account()->setUsername(kEmail);
    account()->setToken(key);
    account()->save();
    return key;
}
