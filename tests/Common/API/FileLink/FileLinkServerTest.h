#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../Upload/UploadServerTest.h"

// A signed-in account on a local server with the file-link and upload requests installed
// and the client info loaded.
class FileLinkServerTest : public UploadServerTest {
protected:
    void SetUp() override;

    // A file of the given contents in the test's temporary folder.
    kit::URL makeFile(const std::string& relativePath, const std::string& contents = "bytes");
    // A link stored on the server; answers it as the server lists it.
    nlohmann::json addServerLink(const std::string& filename, nlohmann::json fields = nlohmann::json::object());
    // The bodies the server received for an endpoint, in order.
    std::vector<std::string> bodies(testserver::Endpoint endpoint);
};
