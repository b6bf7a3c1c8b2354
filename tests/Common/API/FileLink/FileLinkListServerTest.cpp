/*
 * Connects a file-link list to a table, the shared storage and an operation queue, and waits for
 * queued work so that tests look at settled rows. The storage is shared between tests, so it is
 * emptied both before the list is connected and after the last operation has ended. Loading and
 * tear-down use the same wait.
 */
#include "FileLinkListServerTest.h"

#include "../../../Framework/RemoteList/FakeListServer.h"
#include "Common/API/FileLink/VNTFileLinkLoadOperation.h"
#include "Common/API/FileLink/VNTFileLinkUploadOperation.h"
#include "Common/API/FileLink/VNTFileLinksDeleteOperation.h"
#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"
#include "Common/API/FileLink/VNTFileLinksUpdateOperation.h"

void FileLinkListServerTest::SetUp() {
    FileLinkServerTest::SetUp();
    VNTFileLinksSharedStorage::shared()->setItems(std::nullopt);
    table = vnt::testing::makeListTable();
    list = kit::make<VNTRemoteFileLinks>();
    list->setOperationQueue(queue);
    list->setTableView(table);
    list->setCacheWithStorage(VNTFileLinksSharedStorage::shared());
    list->setLoadOperation(kit::make<VNTFileLinkLoadOperation>());
    list->setUploadOperation(kit::make<VNTFileLinkUploadOperation>());
    list->setUpdateOperation(kit::make<VNTFileLinksUpdateOperation>());
    list->setRemoveOperation(kit::make<VNTFileLinksDeleteOperation>());
}

void FileLinkListServerTest::TearDown() {
    // A queue left suspended by a test would not run empty, and settle() would fail.
    queue->setSuspended(false);
    settle();
    VNTFileLinksSharedStorage::shared()->setItems(std::nullopt);
    FileLinkServerTest::TearDown();
}

void FileLinkListServerTest::settle() {
    // An empty queue is not enough, as steps handed to the main thread may still be waiting; the
    // drain afterwards runs them.
    ASSERT_TRUE(vnt::testing::pumpUntil([&] { return queue->operations().empty(); }));
    drainMainRunLoop();
}

void FileLinkListServerTest::loadList() {
    list->load();
    settle();
}

kit::Ref<VNTFileLink> FileLinkListServerTest::listed(const std::string& fileLinkId) const {
    // The list may have no items array yet, in which case an empty one is searched.
    return std::dynamic_pointer_cast<VNTFileLink>(
        VNTRemoteListItem::remoteListItemWithID(list->allItems().value_or(VNTRemoteListItemArray{}), fileLinkId));
}

std::vector<std::string> FileLinkListServerTest::rowTitles() const { return vnt::testing::rowTitles(table); }

std::vector<std::string> FileLinkListServerTest::rowSubtitles() const {
    std::vector<std::string> subtitles;
    for (long row = 0; row < table->numberOfRows(); ++row) {
        auto cell = vnt::testing::rowCell(table, row);
        // The "?" keeps one entry per row, so positions still match the table.
        subtitles.push_back(cell && cell->subtitleLabel() ? cell->subtitleLabel()->stringValue() : "?");
    }
    return subtitles;
}
