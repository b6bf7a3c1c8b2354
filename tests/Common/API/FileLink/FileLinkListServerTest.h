#pragma once

#include <string>
#include <vector>

#include "FileLinkServerTest.h"
#include "appkit/TableView.h"
#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/FileLink/VNTRemoteFileLinks.h"
#include "Framework/VNTTargetOperationQueue.h"

// FileLinkServerTest with the shared file-link storage empty, as after a fresh launch, and
// `list`: a file-link list with a table, the shared storage as its cache and the four
// prototypes of the file-link kind, which runs its tasks on `queue`.
class FileLinkListServerTest : public FileLinkServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main run loop until the queue is empty and its main-thread steps ran.
    void settle();
    // Loads the list and waits for the end.
    void loadList();
    // The listed link with that id.
    kit::Ref<VNTFileLink> listed(const std::string& fileLinkId) const;
    // The rows' titles and subtitles in shown order.
    std::vector<std::string> rowTitles() const;
    std::vector<std::string> rowSubtitles() const;

    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    kit::Ref<kit::TableView> table;
    kit::Ref<VNTRemoteFileLinks> list;
};
