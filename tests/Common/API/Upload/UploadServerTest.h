#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "../ApiTestSupport.h"
#include "Common/API/Upload/VNTFileUploadChunked.h"

// What the application installs at launch for uploads: the serializers of the upload, the
// part check and the parts list.

// A signed-in account on a local server, with the upload serializers installed and the
// client info loaded. Files for uploads go into the test's temporary folder.
class UploadServerTest : public ApiServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Changes the account's client info on the server and loads it afresh into a new API queue.
    void loadClientInfo(const nlohmann::json& patch);
    std::filesystem::path filePath(const std::string& name) const { return home_.temporary() / name; }
    kit::Ref<VNTFileUploadChunked> chunkedUpload(const std::filesystem::path& path, const std::string& category = "message");
    // Enqueues the request on the API queue and waits for its end on the main thread.
    void runToEnd(const kit::Ref<VNTApiOperation>& request);
};
