/*
 * Extends the upload fixture with the attachment serializers, an empty shared storage and helpers
 * for files and server contents. The storage outlives a single test, so it is emptied both before
 * and after. Tests may suspend the queue to look at a state in between, and settle() then runs it
 * to the end.
 */
#include "AttachmentListServerTest.h"

#include <fstream>

#include "../../../Framework/RemoteList/FakeListServer.h"
#include "Common/API/Attachment/VNTAttachmentSerializers.h"
#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"

void AttachmentListServerTest::SetUp() {
    UploadServerTest::SetUp();
    VNTInstallAttachmentSerializers();
    VNTRemoteAttachmentsCacheStorage::shared()->setItems(std::nullopt);
}

void AttachmentListServerTest::TearDown() {
    // A test that ended early may have left the queue suspended, and settle() would then wait for
    // operations that cannot start.
    queue->setSuspended(false);
    settle();
    VNTRemoteAttachmentsCacheStorage::shared()->setItems(std::nullopt);
    UploadServerTest::TearDown();
}

void AttachmentListServerTest::settle() {
    ASSERT_TRUE(vnt::testing::pumpUntil([&] { return queue->operations().empty(); }));
    drainMainRunLoop();
}

kit::URL AttachmentListServerTest::makeFile(const std::string& relativePath, const std::string& contents) {
    const auto path = filePath(relativePath);
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the contents are on disk before
    // the URL is returned. An existing file is overwritten, which lets a test change one by
    // calling again.
    std::ofstream(path, std::ios::binary) << contents;
    return kit::URL::fileURLWithPath(path.string());
}

std::vector<std::string> AttachmentListServerTest::serverNames() {
    std::vector<std::string> result;
    for (const auto& attachment : server().attachments(kEmail)) {
        result.push_back(attachment.filename);
    }
    return result;
}

std::string AttachmentListServerTest::addServerAttachment(const std::string& filename, const std::string& bytes) {
    return server().addAttachment(kEmail, "message", filename, bytes).id;
}

std::vector<std::string> AttachmentListServerTest::names(const VNTRemoteListItems& items) {
    return vnt::testing::itemNames(items);
}
