/*
 * Checks what lists attached to one shared storage show, load and write back. A list's load takes
 * the server's answer through the common queue into its table and the storage, and another list
 * shows the stored items when it starts its own load. The storage also has a list of its own, with
 * a separate queue, for loading without a table. Tests compare row titles, stored IDs and the
 * server's log of requests; rows appear in the reverse of the stored order, so id0, id1, id2 show
 * as file2, file1, file0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeListServer.h"
#include "foundation/Clock.h"
#include "Framework/VNTTargetOperationQueue.h"

using kit::Ref;
using vnt::testing::FakeListBackend;
using vnt::testing::FakeListServer;
using vnt::testing::FakeLoadOperation;
using vnt::testing::itemIDs;
using vnt::testing::listItem;
using vnt::testing::pumpUntil;
using vnt::testing::rowTitles;
using Strings = std::vector<std::string>;

namespace {

// The shared storage of one list kind, whose own list loads from the fake server.
class FakeSharedStorage : public VNTRemoteListSharedStorage {
public:
    explicit FakeSharedStorage(std::shared_ptr<FakeListBackend> backend) : backend_(std::move(backend)) {}
    kit::Ref<VNTRemoteListLoadBaseOperation> newLoadOperation() const override {
        // Without a backend there is no operation to offer, which gives a storage that cannot load
        // itself.
        return backend_ ? kit::make<FakeLoadOperation>(backend_) : nullptr;
    }

private:
    std::shared_ptr<FakeListBackend> backend_;
};

// Two lists of one kind on two tables, attached to one shared storage.
class SharedStorageTest : public ::testing::Test {
protected:
    // The initialisers give each Shown a table and a list of its own; what two of them share comes
    // from attach.
    struct Shown {
        Ref<kit::TableView> table = vnt::testing::makeListTable();
        Ref<VNTRemoteList> list = kit::make<VNTRemoteList>();
    };

    void SetUp() override { kit::Clock::setManual(true); }
    void TearDown() override {
        settle();
        kit::Clock::setManual(false);
    }
    // Wires a new list to the fixture's queue and server and then to the given storage, which may
    // be null. No update operation is set, so these tests cover loads, uploads and removals.
    Shown attach(const Ref<VNTRemoteListSharedStorage>& storage) {
        Shown shown;
        shown.list->setOperationQueue(queue);
        shown.list->setTableView(shown.table);
        shown.list->setLoadOperation(kit::make<FakeLoadOperation>(backend));
        shown.list->setUploadOperation(kit::make<vnt::testing::FakeUploadOperation>(backend));
        shown.list->setRemoveOperation(kit::make<vnt::testing::FakeRemoveOperation>(backend));
        shown.list->setCacheWithStorage(storage);
        return shown;
    }
    // Waits for the lists' queue and the storage's own list's queue.
    void settle() {
        // Both queues have to be empty, because a load started by the storage itself does not pass
        // through the lists' queue. Only the fixture's storage is watched, not one that a test
        // makes for itself.
        ASSERT_TRUE(pumpUntil([&] {
            return queue->operations().empty() && shared->remoteList()->operationQueue()->operations().empty();
        }));
        kit::RunLoop::current()->drain();
    }

    // The server is put in place while the member is initialised, so the storage declared below
    // starts with a complete backend.
    std::shared_ptr<FakeListBackend> backend = [] {
        auto made = std::make_shared<FakeListBackend>();
        made->server = std::make_shared<FakeListServer>(3);
        return made;
    }();
    Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    Ref<FakeSharedStorage> shared = kit::make<FakeSharedStorage>(backend);
};

TEST_F(SharedStorageTest, ASecondListShowsTheFirstListsItemsAtOnceAndOnlyReloads) {
    auto first = attach(shared);
    auto second = attach(shared);
    first.list->load();
    settle();
    EXPECT_EQ(itemIDs(shared->items()), (Strings{"id0", "id1", "id2"}));

    // The server changes between the two loads, so old and new rows can be told apart: file2 and
    // file1 can now come only from the storage, and file5 only from a new answer.
    backend->server->setItems({listItem("id0", "file0"), listItem("id5", "file5")});
    second.list->load();
    EXPECT_EQ(rowTitles(second.table), (Strings{"file2", "file1", "file0"})) << "shown before the answer arrives";
    settle();
    // The first list accounts for "list 20" and "list", the second for the single "list" after
    // them.
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list", "list"})) << "the second list only reloads";
    EXPECT_EQ(rowTitles(second.table), (Strings{"file5", "file0"}));
    EXPECT_EQ(second.table->numberOfRows(), 2);
    EXPECT_EQ(itemIDs(shared->items()), (Strings{"id0", "id5"}));

    // Item changes of any attached list reach the storage; a list that shows items keeps
    // them when it loads again.
    second.list->removeItem(second.list->remoteItemAtIndex(0));
    settle();
    // Index 0 was file5, the top row and the last stored item, so its removal leaves id0.
    EXPECT_EQ(itemIDs(shared->items()), (Strings{"id0"}));
    // Only the absence of a change matters here, so the count is compared with itself and not with
    // a fixed number.
    const auto shownBefore = first.table->numberOfRows();
    first.list->load();
    EXPECT_EQ(first.table->numberOfRows(), shownBefore);
    settle();
    EXPECT_EQ(rowTitles(first.table), (Strings{"file0"}));
}

TEST_F(SharedStorageTest, RowsAddedWhileTheCachedItemsShowJoinThemAndLeaveTheStorageAlone) {
    auto first = attach(shared);
    first.list->load();
    settle();
    auto second = attach(shared);
    // Holding the queue keeps the load unanswered, so the following changes meet rows that come
    // from the storage alone.
    queue->setSuspended(true);
    second.list->load();
    ASSERT_EQ(rowTitles(second.table), (Strings{"file2", "file1", "file0"}));

    const auto temporary = second.list->uploadFileAtURL(kit::URL::fileURLWithPath("/nowhere/new.txt"));
    // The upload has put its row on top, and inserting at 0 goes above it, which gives inserted,
    // new.txt and then the cached rows. The path names no real file, and the upload is cancelled
    // before the queue is released.
    second.list->insertItemAtIndex(listItem("ins", "inserted"), 0);
    EXPECT_EQ(rowTitles(second.table), (Strings{"inserted", "new.txt", "file2", "file1", "file0"}));
    EXPECT_EQ(second.table->numberOfRows(), long(second.list->visibleItems()->size()));
    EXPECT_EQ(itemIDs(shared->items()), (Strings{"id0", "id1", "id2"}));

    second.list->cancelUploadItem(temporary);
    EXPECT_EQ(rowTitles(second.table), (Strings{"inserted", "file2", "file1", "file0"}));
    EXPECT_EQ(itemIDs(shared->items()), (Strings{"id0", "id1", "id2"})) << "the storage is not emptied";

    // The held load may now answer. The server never received "ins", so that row goes when the
    // answer replaces the items.
    queue->setSuspended(false);
    settle();
    EXPECT_EQ(rowTitles(second.table), (Strings{"file2", "file1", "file0"})) << "the load's answer replaces them";
    EXPECT_EQ(second.table->numberOfRows(), 3);
    EXPECT_EQ(itemIDs(shared->items()), (Strings{"id0", "id1", "id2"}));
}

TEST_F(SharedStorageTest, AListThatLoadedNothingDoesNotWipeTheStorage) {
    auto first = attach(shared);
    first.list->load();
    settle();
    auto second = attach(shared);
    // Set after the first list has settled, so the failure falls on the second list's load.
    backend->server->failNext(kit::Error::make("VNTHttpErrorDomain", 500));
    second.list->load();
    settle();
    // Rows from the storage do not count as loaded, although they are on show.
    EXPECT_FALSE(second.list->itemsLoaded());
    EXPECT_EQ(itemIDs(shared->items()), (Strings{"id0", "id1", "id2"}));
    EXPECT_EQ(rowTitles(second.table), (Strings{"file2", "file1", "file0"})) << "the cached items stay shown";
}

TEST_F(SharedStorageTest, TheStorageLoadsItselfThroughItsOwnListAndOnlyWhenEmpty) {
    // The first call finds the storage empty and loads; the second finds three items and sends
    // nothing, so the log keeps its two entries.
    shared->loadIfNeeded();
    settle();
    EXPECT_EQ(itemIDs(shared->items()), (Strings{"id0", "id1", "id2"}));
    EXPECT_FALSE(shared->remoteList()->tableView());
    shared->loadIfNeeded();
    settle();
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list"}));

    // A kind without a load operation never loads; attached lists still fill it.
    auto silent = kit::make<FakeSharedStorage>(nullptr);
    silent->load();
    EXPECT_FALSE(silent->items());
    // The attached list brings its own load operation from attach, so its answer can fill a
    // storage that has none.
    auto shownList = attach(silent);
    shownList.list->load();
    settle();
    EXPECT_EQ(itemIDs(silent->items()), (Strings{"id0", "id1", "id2"}));
}

TEST_F(SharedStorageTest, ACacheWithoutSharedStorageOnlyPassesOperationsOn) {
    // A null storage must be accepted, and the load must still reach the list and its table.
    auto shown = attach(nullptr);
    shown.list->load();
    settle();
    EXPECT_EQ(rowTitles(shown.table), (Strings{"file2", "file1", "file0"}));
    EXPECT_TRUE(shown.list->itemsLoaded());
}

}  // namespace
