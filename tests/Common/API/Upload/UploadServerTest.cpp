/*
 * Gives each upload test a signed-in account on a running local server with client info loaded.
 * The order in the set-up matters: the server runs before the sign-in, and both come before client
 * info is requested. Helpers enqueue a request and block until it completes.
 */
#include "UploadServerTest.h"

#include "Common/API/Upload/VNTUploadSerializers.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/Target/Preferences/VNTPreferences.h"

void UploadServerTest::SetUp() {
    ApiServerTest::SetUp();
    VNTInstallUploadSerializers();
    // The preferences object is shared, so a speed limit left on by one test would slow the next.
    VNTPreferences::shared()->setLimitUploadSpeed(false);
    startServer();
    signIn();
    loadClientInfo(nlohmann::json::object());
}

void UploadServerTest::TearDown() {
    VNTPreferences::shared()->setLimitUploadSpeed(false);
    ApiServerTest::TearDown();
}

void UploadServerTest::loadClientInfo(const nlohmann::json& patch) {
    server().updateClientInfo(kEmail, patch);
    VNTApi::shared()->install();
    auto request = VNTClientInfo::clientInfo();
    request->enqueue();
    request->waitUntilCompleted();
    // Runs what the request left on the queue and main loop before the loaded flag is read.
    apiQueue()->runLoopUntilFinished();
    drainMainRunLoop();
    ASSERT_TRUE(VNTApi::shared()->clientInfoLoaded());
    server().clearRecords();
}

kit::Ref<VNTFileUploadChunked> UploadServerTest::chunkedUpload(const std::filesystem::path& path,
                                                               const std::string& category) {
    const auto url = kit::URL::fileURLWithPath(path.string());
    return VNTFileUploadChunked::newWithFileURLFunc([url] { return url; }, category);
}

void UploadServerTest::runToEnd(const kit::Ref<VNTApiOperation>& request) {
    request->enqueue();
    request->waitUntilCompleted();
}
