#include "UploadServerTest.h"

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTAvailableChunksJsonSerializer.h"
#include "Common/API/Upload/VNTAttachmentJsonSerializer.h"
#include "Common/API/Upload/VNTAvailableChunks.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/Upload/VNTFileUploadChunkExists.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "network/HTTPResponseSerializer.h"

void installUploadSerializers() {
    VNTFileUpload::serializers().setEntry(
        kVNTApiFormatTypeJSON, {{kApiRequestSerializer, kit::make<kit::HTTPResponseSerializer>()},
                                {kApiResponsSerializer, kit::make<VNTAttachmentJsonSerializer>()}});
    auto check = kit::make<VNTApiJsonSerializer>();
    VNTFileUploadChunkExists::serializers().setEntry(kVNTApiFormatTypeJSON,
                                                     {{kApiRequestSerializer, check}, {kApiResponsSerializer, check}});
    auto chunks = kit::make<VNTAvailableChunksJsonSerializer>();
    VNTAvailableChunks::serializers().setEntry(kVNTApiFormatTypeJSON,
                                               {{kApiRequestSerializer, chunks}, {kApiResponsSerializer, chunks}});
}

void UploadServerTest::SetUp() {
    ApiServerTest::SetUp();
    installUploadSerializers();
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
