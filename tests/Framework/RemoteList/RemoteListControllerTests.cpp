/*
 * Runs a whole remote list against a server in memory and compares three things: the rows of the
 * table, the list's items and the server's log of requests. A call on the list changes the rows at
 * once and puts a copy of a prototype operation on the shared queue; the answer comes back through
 * steps on the main run loop. Tests therefore wait with settle or pumpUntil before they read a
 * result. To look at a state in between, they suspend the queue or hold uploads on the server, and
 * let go again before the queue has to run empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FakeListServer.h"
#include "foundation/Clock.h"
#include "Framework/NSURL+PathRemoteList.h"
#include "Framework/RemoteList/VNTRemoteListFilterByName.h"
#include "Framework/RemoteList/VNTRemoteListLoadStubOperation.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "ScopedTemporaryHome.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace fs = std::filesystem;
using kit::Ref;
using vnt::testing::FakeListBackend;
using vnt::testing::FakeLoadOperation;
using vnt::testing::FakeRemoveOperation;
using vnt::testing::FakeUpdateOperation;
using vnt::testing::FakeUploadOperation;
using vnt::testing::itemIDs;
using vnt::testing::itemNames;
using vnt::testing::listItem;
using vnt::testing::pumpUntil;
using vnt::testing::rowCell;
using vnt::testing::rowTitles;
using Strings = std::vector<std::string>;

namespace {

// A list with a table, a target queue and all four prototypes over a server in memory. The
// manual clock keeps every delayed step waiting until the test moves time.
class RemoteListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is made manual before the list exists, so that no delayed step of the list is
        // timed by real time.
        kit::Clock::setManual(true);
        makeList();
    }
    // A fresh list on a fresh table, with the prototypes over the current server.
    void makeList() {
        // The table, the list and the counts are new, while the queue and the backend stay. The
        // prototypes get the backend and not its server, so a test can put another server into the
        // backend after this has run.
        table = vnt::testing::makeListTable();
        list = kit::make<VNTRemoteList>();
        visibleCounts.clear();
        list->setOperationQueue(queue);
        list->setTableView(table);
        list->setLoadOperation(kit::make<FakeLoadOperation>(backend));
        list->setUploadOperation(kit::make<FakeUploadOperation>(backend));
        list->setUpdateOperation(kit::make<FakeUpdateOperation>(backend));
        list->setRemoveOperation(kit::make<FakeRemoveOperation>(backend));
        list->setItemsChanged([this](const VNTRemoteListItems&, const VNTRemoteListItems& items) {
            // A list without items counts as -1 and an empty one as 0, so the two can be told
            // apart.
            visibleCounts.push_back(items ? long(items->size()) : -1);
        });
    }
    void TearDown() override {
        // Held uploads are let go first, since settle waits for an empty queue and a held upload
        // would keep its place there.
        backend->server->holdUploads(false);
        settle();
        kit::Clock::setManual(false);
    }

    // Runs the main run loop until the list's queue is empty and its main-thread steps ran.
    void settle() {
        // The order matters: the operations finish first, and the drain then runs what they left
        // for the main thread. The queue must not be suspended and no upload may be held, or the
        // wait fails. That failure leaves this helper but does not stop the test that called it.
        ASSERT_TRUE(pumpUntil([&] { return queue->operations().empty(); }));
        kit::RunLoop::current()->drain();
    }
    void loadAndSettle() {
        list->load();
        settle();
    }
    kit::Ref<VNTRemoteListItem> visible(const std::string& itemID) const {
        // A list that has not loaded is searched as an empty one, so callers need no check of
        // their own.
        return VNTRemoteListItem::remoteListItemWithID(list->visibleItems().value_or(VNTRemoteListItemArray{}), itemID);
    }
    // Asks for two things: no update the table recorded was out of step with its rows, and the
    // final row count equals the number of visible items. The first catches a wrong step that a
    // later one made good.
    bool tableConsistent() const {
        for (const auto& update : table->updates()) {
            if (update.kind == kit::TableView::Update::Kind::Inconsistent) return false;
        }
        return long(list->visibleItems().value_or(VNTRemoteListItemArray{}).size()) == table->numberOfRows();
    }
    kit::URL makeFile(const std::string& name, const std::string& contents = "bytes") {
        const auto path = home.home() / name;
        // A name may hold a folder, as "docs/report.txt" does, so the parent is made first.
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this line, so the bytes are on disk
        // before the URL is handed out.
        std::ofstream(path) << contents;
        return kit::URL::fileURLWithPath(path.string());
    }
    static fs::path uploadFolder() { return Path::remoteListUploadTempDirectory().value().path(); }
    static std::size_t copiesAside() {
        // With an error code the check does not throw, and a folder that was not made yet counts
        // as no copies.
        std::error_code error;
        if (!fs::exists(uploadFolder(), error)) return 0;
        return std::size_t(std::distance(fs::directory_iterator(uploadFolder()), fs::directory_iterator()));
    }
    Ref<VNTRemoteListUploadOperation> runningUpload(const kit::Ref<VNTRemoteListItem>& item) const {
        return std::dynamic_pointer_cast<VNTRemoteListUploadOperation>(
            list->uploadOperation()->lastQueuedOperationForItem(item));
    }

    // Declared first, so the temporary home exists before the list and the queue are made and goes
    // away after them.
    ScopedTemporaryHome home;
    std::shared_ptr<FakeListBackend> backend = std::make_shared<FakeListBackend>();
    Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    Ref<kit::TableView> table;
    Ref<VNTRemoteList> list;
    std::vector<long> visibleCounts;
};

TEST_F(RemoteListTest, FirstLoadShowsTheFirstPageThenTheWholeListAndAReloadOnlyTheWhole) {
    // 45 items are more than the first page of 20, so the partial and the whole list can be told
    // apart by their counts.
    backend->server = std::make_shared<vnt::testing::FakeListServer>(45);
    EXPECT_FALSE(list->itemsLoaded());
    list->load();
    EXPECT_TRUE(list->itemsLoading());
    settle();

    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list"}));
    ASSERT_FALSE(visibleCounts.empty());
    EXPECT_EQ(visibleCounts.front(), 20) << "the first page shows before the whole list";
    EXPECT_EQ(visibleCounts.back(), 45);
    EXPECT_TRUE(list->itemsLoaded());
    EXPECT_FALSE(list->itemsLoading());
    // Newest first: the list is shown from its end.
    const auto titles = rowTitles(table);
    ASSERT_EQ(titles.size(), 45u);
    EXPECT_EQ(titles.front(), "file44");
    EXPECT_EQ(titles.back(), "file0");
    EXPECT_TRUE(tableConsistent());

    visibleCounts.clear();
    loadAndSettle();
    // Only one "list" was added: with items already there, the reload skips the request for the
    // first page.
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list", "list"}));
    for (auto count : visibleCounts) EXPECT_EQ(count, 45) << "a reload never shows a partial list";
}

TEST_F(RemoteListTest, ARetriedLoadBuildsItsOwnRequestsAndShowsTheirItems) {
    backend->server = std::make_shared<vnt::testing::FakeListServer>(2);
    // Only the next request fails. The failed load therefore logs a single "list 20" and does not
    // get as far as asking for the whole list.
    backend->server->failNext(kit::Error::make("VNTHttpErrorDomain", 500));
    // A copy run as the list runs it, so that the test holds the failed load.
    auto load = std::dynamic_pointer_cast<VNTRemoteListLoadOperation>(list->loadOperation()->copy());
    // A copy made by the test lacks what the list would connect, so the adapter, the updater and
    // the storage are set by hand before the queue can start it.
    load->setupAPI();
    load->setAdapter(list->storageAdapter());
    load->setUi(list->tableViewUpdater());
    load->setStorage(list->storage());
    queue->addOperation(load);
    settle();
    ASSERT_TRUE(load->error());

    // The error alone is enough to retry. The log then has three entries: one from the failed load
    // and two from the retry.
    VantoraUtils::recoveryErrorRecursive(load->error());
    settle();
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list 20", "list"}))
        << "the retry sends its own two requests, none copied from the failed load";
    EXPECT_EQ(rowTitles(table), (Strings{"file1", "file0"}));
    EXPECT_TRUE(list->itemsLoaded());
}

TEST_F(RemoteListTest, ALoadStubEmptiesTheListButForItsUploads) {
    backend->server = std::make_shared<vnt::testing::FakeListServer>(3);
    loadAndSettle();
    // The upload stays in flight, so its row is still a temporary one when the stub empties the
    // list.
    backend->server->holdUploads(true);
    list->uploadFileAtURL(makeFile("kept.txt"));
    ASSERT_TRUE(pumpUntil([&] { return backend->server->uploadWaiting(); }));
    list->setLoadOperation(kit::make<VNTRemoteListLoadStubOperation>());
    list->load();
    // settle can't be used here, because the held upload keeps the queue from running empty.
    ASSERT_TRUE(pumpUntil([&] { return rowTitles(table).size() == 1; }));
    EXPECT_EQ(rowTitles(table), (Strings{"kept.txt"}));
    EXPECT_TRUE(tableConsistent());
    // There is no third "list" entry, so the stub asked the server for nothing.
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list", "upload kept.txt"}));
}

TEST_F(RemoteListTest, UploadingSeveralFilesAnswersTheirItemsInOrderAndShowsTheNewestFirst) {
    loadAndSettle();
    // Nothing runs while the queue is suspended, so the rows and the operations are read before an
    // upload can end.
    queue->setSuspended(true);
    const auto items = list->uploadFilesAtURLs({makeFile("1.txt"), makeFile("2.txt"), makeFile("3.txt")});
    EXPECT_EQ(vnt::testing::itemNames(items), (Strings{"1.txt", "2.txt", "3.txt"}));
    // The answered items keep the order of the files, while each new row goes on top, so the table
    // shows them the other way round.
    EXPECT_EQ(rowTitles(table), (Strings{"3.txt", "2.txt", "1.txt"}));
    for (const auto& upload : list->uploadOperations()) {
        EXPECT_EQ(upload->tags(), (std::set<std::string>{"DockBudge"}));
    }
    // Without this the queue could not run empty in TearDown.
    queue->setSuspended(false);
}

TEST_F(RemoteListTest, FailedLoadLeavesTheLoadingStateAndKeepsNoItems) {
    backend->server->failNext(kit::Error::make("VNTHttpErrorDomain", 500));
    loadAndSettle();
    EXPECT_FALSE(list->itemsLoading());
    EXPECT_FALSE(list->itemsLoaded());
    // No value means that the items are unknown, which is not the same as a list known to be
    // empty.
    EXPECT_FALSE(list->visibleItems().has_value());
}

TEST_F(RemoteListTest, ItemOperationsShowAtOnceAndSettleWhenTheServerAnswers) {
    struct Case {
        const char* name;
        std::function<void(VNTRemoteList&, const Ref<VNTRemoteListItem>&)> act;
        bool fails;
        // The first two are in the table's order, newest first, and the third is in the server's
        // order, oldest first. For the update that is file2, renamed, file0 against file0,
        // renamed, file2.
        Strings whileRunning, after, onServer;
    };
    // The replacement has the ID of the item it replaces, so its row and its last error can still
    // be found under id1.
    const auto renamed = listItem("id1", "renamed");
    const std::vector<Case> cases{
        {"update",
         [&](VNTRemoteList& l, const Ref<VNTRemoteListItem>& item) { l.updateItem(item, renamed); },
         false,
         {"file2", "renamed", "file0"},
         {"file2", "renamed", "file0"},
         {"file0", "renamed", "file2"}},
        {"failed update",
         [&](VNTRemoteList& l, const Ref<VNTRemoteListItem>& item) { l.updateItem(item, renamed); },
         true,
         {"file2", "renamed", "file0"},
         {"file2", "file1", "file0"},
         {"file0", "file1", "file2"}},
        {"removal",
         [](VNTRemoteList& l, const Ref<VNTRemoteListItem>& item) { l.removeItem(item); },
         false,
         {"file2", "file0"},
         {"file2", "file0"},
         {"file0", "file2"}},
        {"failed removal",
         [](VNTRemoteList& l, const Ref<VNTRemoteListItem>& item) { l.removeItem(item); },
         true,
         {"file2", "file0"},
         {"file2", "file1", "file0"},
         {"file0", "file1", "file2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend->server = std::make_shared<vnt::testing::FakeListServer>(3);
        // The list is made again for each case, so no error or row of an earlier case is left in
        // it.
        makeList();
        loadAndSettle();
        const auto item = visible("id1");
        ASSERT_TRUE(item);
        // Set after the load, because the failure hits the next request, whichever that is.
        if (c.fails) backend->server->failNext(kit::Error::make("VNTHttpErrorDomain", 404));

        c.act(*list, item);
        // Read without waiting in between: the row has changed before the server answers, and a
        // failed case has to take that change back later.
        EXPECT_EQ(rowTitles(table), c.whileRunning);
        settle();

        EXPECT_EQ(rowTitles(table), c.after);
        EXPECT_EQ(itemNames(backend->server->items()), c.onServer);
        EXPECT_TRUE(tableConsistent());
        const auto error = list->itemOperation()->lastErrorForItem(item);
        EXPECT_EQ(error != nullptr, c.fails);
        if (c.fails) {
            // The row of the item shows the failure, with its retry.
            auto cell = rowCell(table, 1);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->presentingError(), error);
            EXPECT_TRUE(error->recoveryAttempter());
        }
        EXPECT_FALSE(list->itemOperation()->isQueuedOperationForItem(item));
    }
}

TEST_F(RemoteListTest, ARemovalOfAnItemWhoseRemovalIsQueuedOrThatIsNotListedSendsNothing) {
    backend->server = std::make_shared<vnt::testing::FakeListServer>(2);
    loadAndSettle();
    const auto item = visible("id0");
    // The suspended queue keeps the first removal waiting while the second one for the same item
    // is asked for. Of the three calls only one may reach the log.
    queue->setSuspended(true);
    list->removeItem(item);
    list->removeItem(item);
    list->removeItem(listItem("unknown"));
    queue->setSuspended(false);
    settle();
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list", "remove id0"}));
}

TEST_F(RemoteListTest, UploadShowsATemporaryRowThatTheServerItemReplaces) {
    backend->server = std::make_shared<vnt::testing::FakeListServer>(2);
    loadAndSettle();
    auto ticked = std::make_shared<VNTRemoteListUploadOperation::SelectedIDs>();
    // Set on the prototype before the upload starts, since what runs is a copy of it. The set is
    // shared, so the test sees the IDs change.
    list->uploadOperation()->setSelectedIDs(ticked);
    const auto original = makeFile("docs/report.txt", "report bytes");
    backend->server->holdUploads(true);

    const auto temporary = list->uploadFileAtURL(original);
    ASSERT_TRUE(temporary);
    EXPECT_EQ(rowTitles(table), (Strings{"report.txt", "file1", "file0"}));
    // The new row is ticked because its temporary ID is already in the shared set.
    EXPECT_EQ(rowCell(table, 0)->checkbox()->state(), kit::kControlStateValueOn);
    EXPECT_EQ(list->uploadOperations().size(), 1u);
    EXPECT_TRUE(ticked->count(temporary->remoteItemID()));

    // The upload sends the file from where it lies, while the row shows its progress.
    ASSERT_TRUE(pumpUntil([&] { return backend->server->uploadWaiting(); }));
    EXPECT_EQ(backend->server->uploadedFrom().at(0), original.path());
    EXPECT_EQ(copiesAside(), 0u);
    // The progress reaches the cell a little later than the request reaches the server, so it
    // needs a wait of its own.
    ASSERT_TRUE(pumpUntil([&] { return rowCell(table, 0)->progress() != nullptr; }));
    EXPECT_TRUE(rowCell(table, 0)->progressViewVisible());

    backend->server->holdUploads(false);
    settle();
    // The titles stay the same through the exchange, so only the IDs show that the server's item
    // took the temporary one's place.
    EXPECT_EQ(itemIDs(list->visibleItems()), (Strings{"server-report.txt", "id1", "id0"}));
    EXPECT_EQ(rowTitles(table), (Strings{"report.txt", "file1", "file0"}));
    EXPECT_TRUE(tableConsistent());
    EXPECT_TRUE(fs::exists(original.path()));
    EXPECT_TRUE(list->uploadOperations().empty());
    const auto server = visible("server-report.txt");
    // Neither the old nor the new item may still count as busy, or a later action on the row could
    // be taken for a repeated one.
    EXPECT_FALSE(list->itemOperation()->isQueuedOperationForItem(temporary));
    EXPECT_FALSE(list->itemOperation()->isQueuedOperationForItem(server));
    // The tick moves over to the server's ID, and the temporary ID doesn't stay behind.
    EXPECT_EQ(*ticked, (std::set<std::string>{"server-report.txt"}));
}

TEST_F(RemoteListTest, RemovingARowWhoseUploadRunsCancelsIt) {
    loadAndSettle();
    backend->server->holdUploads(true);
    const auto temporary = list->uploadFileAtURL(makeFile("a.txt"));
    ASSERT_TRUE(pumpUntil([&] { return backend->server->uploadWaiting(); }));
    EXPECT_EQ(copiesAside(), 0u) << "a file is sent from where it lies, never copied";

    list->removeItem(temporary);
    EXPECT_TRUE(rowTitles(table).empty()) << "the row goes at once";
    // Uploads are still held here, so the queue can run empty only because the cancelled one
    // leaves it.
    settle();

    EXPECT_TRUE(rowTitles(table).empty());
    EXPECT_TRUE(tableConsistent());
    EXPECT_EQ(copiesAside(), 0u);
    EXPECT_TRUE(list->uploadOperations().empty());
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list", "upload a.txt"})) << "no removal is sent";
}

TEST_F(RemoteListTest, AnUploadCancelledWhileItWaitsNeverRunsAndLeavesNothingBehind) {
    loadAndSettle();
    // Keeps the upload waiting, so the cancel meets an operation that has not started.
    queue->setSuspended(true);
    const auto temporary = list->uploadFileAtURL(makeFile("b.txt"));
    EXPECT_EQ(rowTitles(table), (Strings{"b.txt"}));
    list->cancelUploadItem(temporary);
    EXPECT_TRUE(rowTitles(table).empty());
    // The item is free at once, even before the queue runs again and drops the cancelled
    // operation.
    EXPECT_FALSE(list->uploadOperation()->isQueuedOperationForItem(temporary));
    queue->setSuspended(false);
    settle();
    EXPECT_EQ(copiesAside(), 0u);
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list"}));
}

TEST_F(RemoteListTest, AFailedUploadKeepsItsRowForARetryThatSendsTheSameFile) {
    loadAndSettle();
    // Set after the load, so it is the upload that fails.
    backend->server->failNext(kit::Error::make("VNTHttpErrorDomain", 500));
    const auto temporary = list->uploadFileAtURL(makeFile("c.txt"));
    settle();
    // The file is not on the server, but its row stays, as the error and its retry need a place to
    // show.
    EXPECT_EQ(rowTitles(table), (Strings{"c.txt"}));
    const auto error = list->itemOperation()->lastErrorForItem(temporary);
    ASSERT_TRUE(error);
    EXPECT_EQ(rowCell(table, 0)->presentingError(), error);
    EXPECT_EQ(copiesAside(), 0u) << "nothing is copied aside";

    VantoraUtils::recoveryErrorRecursive(error);
    settle();
    const auto sent = backend->server->uploadedFrom();
    // The failed attempt counts too, so the retry is the second entry.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], sent[0]) << "the retry sends the same file";
    EXPECT_EQ(itemIDs(list->visibleItems()), (Strings{"server-c.txt"}));
    // Success also clears the error kept under the temporary item, not only the one shown in the
    // row.
    EXPECT_EQ(list->itemOperation()->lastErrorForItem(temporary), nullptr);
    EXPECT_EQ(copiesAside(), 0u);
}

TEST_F(RemoteListTest, RemovingAFailedUploadDropsItsRowAndSendsNothing) {
    loadAndSettle();
    backend->server->failNext(kit::Error::make("VNTHttpErrorDomain", 500));
    const auto temporary = list->uploadFileAtURL(makeFile("d.txt"));
    settle();

    list->removeItem(temporary);
    // The upload has ended already, so there is nothing to cancel, and as the server has no such
    // item no removal is logged either.
    settle();
    EXPECT_TRUE(rowTitles(table).empty());
    EXPECT_EQ(copiesAside(), 0u);
    EXPECT_EQ(list->itemOperation()->lastErrorForItem(temporary), nullptr);
    // A load has to keep the rows of uploads, as the stub test shows, so a removed one must be
    // forgotten for good and not just taken out of the table.
    loadAndSettle();
    EXPECT_FALSE(visible(temporary->remoteItemID())) << "a later load does not bring it back";
    EXPECT_EQ(backend->server->log(), (Strings{"list 20", "list", "upload d.txt", "list"}));
}

TEST_F(RemoteListTest, AnUploadWhoseFileALoadListedWhileThatRowIsRemovedLeavesNoRowBehind) {
    loadAndSettle();
    backend->server->holdUploads(true);
    const auto temporary = list->uploadFileAtURL(makeFile("a.txt"));
    ASSERT_TRUE(pumpUntil([&] { return backend->server->uploadWaiting(); }));
    // The server holds the file before it answers the upload, and a load lists it.
    backend->server->setItems({listItem("server-a.txt", "a.txt")});
    list->load();
    // The held upload stays in the queue, so the test waits for the load alone and then runs its
    // main-thread steps.
    ASSERT_TRUE(pumpUntil([&] { return !list->itemsLoading(); }));
    kit::RunLoop::current()->drain();
    // For now the same file is listed twice, under its temporary ID and under the server's.
    EXPECT_EQ(itemIDs(list->visibleItems()), (Strings{temporary->remoteItemID(), "server-a.txt"}));

    // The user deletes the listed copy; its removal waits while the upload is answered.
    queue->setSuspended(true);
    list->removeItem(visible("server-a.txt"));
    backend->server->holdUploads(false);
    ASSERT_TRUE(pumpUntil([&] { return list->uploadOperations().empty(); }));
    kit::RunLoop::current()->drain();
    // The answer names server-a.txt, whose removal is still waiting. The temporary row must go
    // without bringing that item back, which leaves no rows at all.
    EXPECT_TRUE(list->visibleItems().value_or(VNTRemoteListItemArray{}).empty());
    EXPECT_TRUE(rowTitles(table).empty()) << "no row of the temporary item is left acting on another";
    EXPECT_TRUE(tableConsistent());

    queue->setSuspended(false);
    settle();
    EXPECT_TRUE(rowTitles(table).empty());
    EXPECT_TRUE(tableConsistent());
}

TEST_F(RemoteListTest, AnUpdatedTemporaryRowIsRemovedLikeItsUpload) {
    // The two rounds differ in what the removal meets: an operation that can still be cancelled,
    // or only the error of one that has ended.
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "a failed upload" : "an upload in flight");
        makeList();
        loadAndSettle();
        if (failed) {
            backend->server->failNext(kit::Error::make("VNTHttpErrorDomain", 500));
        } else {
            backend->server->holdUploads(true);
        }
        const auto temporary = list->uploadFileAtURL(makeFile("e.txt"));
        if (failed) {
            settle();
        } else {
            ASSERT_TRUE(pumpUntil([&] { return backend->server->uploadWaiting(); }));
        }
        list->updateItem(temporary, listItem(temporary->remoteItemID(), "renamed.txt"));
        // This waits for the update alone: the held upload is the one operation left in the first
        // round, and none is left in the second.
        ASSERT_TRUE(pumpUntil([&] { return queue->operations().size() == (failed ? 0u : 1u); }));
        kit::RunLoop::current()->drain();
        ASSERT_EQ(rowTitles(table), Strings{"renamed.txt"});

        // The update put a new item under the same ID, so the item is looked up again instead of
        // using the one the upload returned.
        list->removeItem(visible(temporary->remoteItemID()));
        // Let go only after the removal, so the upload can't end normally before it is cancelled.
        backend->server->holdUploads(false);
        settle();
        EXPECT_TRUE(rowTitles(table).empty());
        EXPECT_TRUE(list->visibleItems().value_or(VNTRemoteListItemArray{}).empty());
        EXPECT_TRUE(tableConsistent());
        EXPECT_TRUE(list->uploadOperations().empty());
    }
}

TEST_F(RemoteListTest, FilterSelectionHoldsAcrossReloadsUploadsAndRemovals) {
    backend->server = std::make_shared<vnt::testing::FakeListServer>(12);
    auto filter = kit::make<VNTRemoteListFilterByName>();
    // The filter finds its text anywhere in a name: of file0 to file11 it leaves file1, file10 and
    // file11.
    filter->setFilterString("1");
    list->setFilter(filter);
    loadAndSettle();
    EXPECT_EQ(rowTitles(table), (Strings{"file11", "file10", "file1"}));

    auto items = backend->server->items();
    // One new item matches and one does not, so the reload is checked both ways.
    items.push_back(listItem("id21", "file21"));
    items.push_back(listItem("id30", "file30"));
    backend->server->setItems(items);
    loadAndSettle();
    EXPECT_EQ(rowTitles(table), (Strings{"file21", "file11", "file10", "file1"}));

    list->uploadFileAtURL(makeFile("x1.txt"));
    // This file is uploaded like the other but contains no "1", so it joins the list without
    // getting a row.
    list->uploadFileAtURL(makeFile("y.txt"));
    settle();
    EXPECT_EQ(rowTitles(table), (Strings{"x1.txt", "file21", "file11", "file10", "file1"}));

    // A row names the item it shows, not the item at that place of the whole list.
    list->removeItemAtIndex(1);
    settle();
    EXPECT_EQ(rowTitles(table), (Strings{"x1.txt", "file11", "file10", "file1"}));
    EXPECT_FALSE(VNTRemoteListItem::containsRemoteListItemWithID(backend->server->items(), "id21"));
    // 12 items at the start, two added on the server and two uploaded, less the one removed: 12 +
    // 2 + 2 - 1 = 15.
    EXPECT_EQ(list->allItems()->size(), 15u);
    EXPECT_TRUE(tableConsistent());

    filter->setFilterString("");
    // A change of the text updates the table at once, with no new load.
    EXPECT_EQ(table->numberOfRows(), 15);
}

TEST_F(RemoteListTest, SwitchingTheOrderKeepsTheTableFilterAndSharedStorageConnected) {
    backend->server = std::make_shared<vnt::testing::FakeListServer>(12);
    auto filter = kit::make<VNTRemoteListFilterByName>();
    filter->setFilterString("1");
    list->setFilter(filter);
    auto shared = kit::make<VNTRemoteListSharedStorage>();
    list->setCacheWithStorage(shared);

    // The order is switched last, after the filter and the shared storage were set, so these have
    // to survive the switch.
    list->setItemsReversed(false);
    loadAndSettle();
    EXPECT_EQ(rowTitles(table), (Strings{"file1", "file10", "file11"}));
    EXPECT_TRUE(tableConsistent());
    // The cast is there only to compare the two as one type: the list must load into the same
    // object that it uses as its cache.
    EXPECT_EQ(list->storageAdapter(), std::dynamic_pointer_cast<VNTRemoteListStorageAdapterProtocol>(list->cache()));
    // The shared storage holds all 12 items, since the filter narrows only what the table shows.
    EXPECT_EQ(shared->items()->size(), 12u);
}

TEST_F(RemoteListTest, RemovingTheSelectedRowsSelectsTheNextRowALittleLater) {
    backend->server = std::make_shared<vnt::testing::FakeListServer>(8);
    loadAndSettle();
    kit::IndexSet selection;
    // Rows 2 and 5 of file7 to file0 are file5 and file2.
    selection.addIndex(2);
    selection.addIndex(5);
    table->selectRowIndexes(selection, false);

    list->removeSelectedItemsAndSelectNext();
    EXPECT_EQ(rowTitles(table), (Strings{"file7", "file6", "file4", "file3", "file1", "file0"}));
    settle();
    kit::Clock::advance(kit::secondsF(0.3));
    // 0.3 seconds are not enough yet, so the new selection must still be waiting.
    kit::RunLoop::current()->drain();
    EXPECT_NE(table->selectedRowIndexes().toVector(), (std::vector<std::size_t>{2}));
    kit::Clock::advance(kit::secondsF(0.05));
    // At 0.35 seconds row 2 is selected, the place of the first removed row, which file4 has moved
    // into.
    ASSERT_TRUE(pumpUntil([&] { return table->selectedRowIndexes().toVector() == std::vector<std::size_t>{2}; }));
    EXPECT_EQ(itemNames(backend->server->items()), (Strings{"file0", "file1", "file3", "file4", "file6", "file7"}));
}

TEST_F(RemoteListTest, CellsShowLongNamesAsTooltipsAndDropTheTooltipOfTheirLastRow) {
    const std::string thirty(30, 'n');
    struct Case {
        std::string name;
        std::string tooltip;
    };
    // The limit lies between 30 and 31 characters. The short name follows the long one, so a
    // tooltip left over from the row before would be seen.
    const std::vector<Case> cases{{thirty, ""}, {thirty + "x", thirty + "x"}, {"short", ""}};
    auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(
        vnt::testing::makeListTable()->makeViewWithIdentifier(VNTRemoteListCellID, nullptr));
    ASSERT_TRUE(cell);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->updateCell(cell, listItem("id", c.name));  // the same cell, reused row after row
        EXPECT_EQ(cell->toolTip(), c.tooltip);
        EXPECT_EQ(cell->titleLabel()->stringValue(), c.name);
    }
}

TEST_F(RemoteListTest, StatusViewsFollowTheVisibleItems) {
    auto itemsView = kit::make<kit::View>();
    auto noItemsView = kit::make<kit::View>();
    list->setItemsView(itemsView);
    list->setNoItemsView(noItemsView);
    // With the items unknown neither view may show, or the list would be called empty before it
    // has loaded.
    list->_updateStatusViews(std::nullopt);
    EXPECT_TRUE(itemsView->isHidden());
    EXPECT_TRUE(noItemsView->isHidden());
    loadAndSettle();
    EXPECT_TRUE(itemsView->isHidden());
    EXPECT_FALSE(noItemsView->isHidden()) << "an empty list is known to be empty";
    list->uploadFileAtURL(makeFile("e.txt"));
    // No waiting here: the temporary row of the upload is enough to make the list count as filled.
    EXPECT_FALSE(itemsView->isHidden());
    EXPECT_TRUE(noItemsView->isHidden());
}

}  // namespace
