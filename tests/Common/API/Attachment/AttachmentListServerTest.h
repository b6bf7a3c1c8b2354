#pragma once

#include <filesystem>
#include <string>

#include "../Upload/UploadServerTest.h"
#include "Common/API/Attachment/VNTRemoteAttachments.h"
#include "Framework/VNTTargetOperationQueue.h"

// A signed-in account on a local server with the attachment-list and upload requests
// installed, the client info loaded and the shared attachments storage empty, as after a
// fresh launch. Lists run their tasks on `queue`.
class AttachmentListServerTest : public UploadServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main run loop until the queue is empty and its main-thread steps ran.
    void settle();
    // A file of the given contents in the test's temporary folder.
    kit::URL makeFile(const std::string& relativePath, const std::string& contents = "bytes");
    // The server's attachments of the account, as the server lists them.
    std::vector<std::string> serverNames();
    // Adds an attachment of the category "message" on the server; answers its id.
    std::string addServerAttachment(const std::string& filename, const std::string& bytes = "data");
    // Items of a list, by name, in shown order.
    static std::vector<std::string> names(const VNTRemoteListItems& items);

    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
};
