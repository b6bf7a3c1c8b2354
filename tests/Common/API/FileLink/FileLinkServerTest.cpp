/*
 * Adds file-link helpers to the upload fixture: files on disk, links stored on the server and the
 * request bodies it received.
 */
#include "FileLinkServerTest.h"

#include <filesystem>
#include <fstream>

#include "Common/API/FileLink/VNTFileLinkSerializers.h"

void FileLinkServerTest::SetUp() {
    UploadServerTest::SetUp();
    VNTInstallFileLinkSerializers();
}

kit::URL FileLinkServerTest::makeFile(const std::string& relativePath, const std::string& contents) {
    const auto path = filePath(relativePath);
    // An ofstream does not create missing folders. The temporary stream below closes with its
    // statement, so the contents are written before the URL is returned.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return kit::URL::fileURLWithPath(path.string());
}

nlohmann::json FileLinkServerTest::addServerLink(const std::string& filename, nlohmann::json fields) {
    // The argument replaces a "filename" already in fields.
    fields["filename"] = filename;
    return server().addFileLink(kEmail, std::move(fields));
}

std::vector<std::string> FileLinkServerTest::bodies(testserver::Endpoint endpoint) {
    std::vector<std::string> result;
    for (const auto& request : server().requests(endpoint)) {
        result.push_back(request.body);
    }
    return result;
}
