/*
 * Plays long random sequences of events against one list and, after a step, compares the table,
 * the list's visible items and the shared storage with one another. A step calls the list or the
 * table, the list's work goes to a queue, and the fake operations there reach a server in memory
 * through the backend. The controller can stop that queue between two operations, so a step may
 * act while earlier work still waits. Queue, controller, backend and shared storage outlive a
 * list, while the list and its table are replaced whenever the list is opened again. The checks
 * rely on the main run loop having been drained first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FakeListServer.h"
#include "foundation/Clock.h"
#include "Framework/RemoteList/VNTRemoteListFilterByName.h"
#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Framework/VNTTargetViewController.h"
#include "ScopedTemporaryHome.h"

using kit::Ref;
using vnt::testing::FakeListBackend;
using vnt::testing::FakeLoadOperation;
using vnt::testing::FakeRemoveOperation;
using vnt::testing::FakeUpdateOperation;
using vnt::testing::FakeUploadOperation;
using vnt::testing::itemIDs;
using vnt::testing::listItem;
using vnt::testing::pumpUntil;
using Strings = std::vector<std::string>;

namespace {

// A list that notes which item filled each cell, so that a check can tell what a row shows.
class RecordingList : public VNTRemoteList {
public:
    // The base class fills the cell first, then the item's ID is noted under the cell's address. A
    // reused cell overwrites its entry, so the map holds the latest fill; a null cell or a null
    // item leaves the map as it was.
    void updateCell(const Ref<VNTRemoteListCell>& cell, const Item& item) override {
        VNTRemoteList::updateCell(cell, item);
        if (cell && item) filled[cell.get()] = item->remoteItemID();
    }
    // The pointers serve only as keys and are not followed, and they do not keep a cell alive.
    std::map<const VNTRemoteListCell*, std::string> filled;
};

// The target of the list's operations: it keeps their errors to itself and, when asked,
// suspends the queue as an operation completes, before the queue starts the next one.
class SteppingController : public VNTTargetViewController {
public:
    void targetOperationAdded(const Ref<VNTTargetOperation>&) override {}
    void targetOperationSuccessful(const Ref<VNTTargetOperation>&) override {}
    void targetOperationFailed(const Ref<VNTTargetOperation>&) override {}
    // Counts the completion, which is what runOne waits for, and then suspends the queue if asked.
    // The flag is cleared before that, so one request stops the queue once and later completions
    // pass freely.
    void targetOperationCompleted(const Ref<VNTTargetOperation>&) override {
        ++completed;
        if (pauseAfterNext) {
            pauseAfterNext = false;
            queue->setSuspended(true);
        }
    }
    bool presentOperationError(const Ref<VNTTargetOperation>&) override { return true; }

    // Must be set before pauseAfterNext is raised, because the completion callback uses it without
    // a check; SetUp does so.
    Ref<VNTTargetOperationQueue> queue;
    bool pauseAfterNext = false;
    int completed = 0;
};

class FakeSharedStorage : public VNTRemoteListSharedStorage {
public:
    explicit FakeSharedStorage(std::shared_ptr<FakeListBackend> backend) : backend_(std::move(backend)) {}
    // Makes a new operation for each call over the same backend, so the storage would load from
    // the same server as the list under test.
    Ref<VNTRemoteListLoadBaseOperation> newLoadOperation() const override {
        return kit::make<FakeLoadOperation>(backend_);
    }

private:
    std::shared_ptr<FakeListBackend> backend_;
};

// One list over a server in memory, with a table, a name filter and a shared storage, driven
// by random steps: loads, uploads, updates, removals, cancels, retries, inserts, filter
// changes, failing requests, changes on the server and a list opened again over the shared
// storage. Its queue runs one operation at a time and can be held, so that operations overlap
// in every order the steps choose, deterministically for a seed. After every step each row
// of the table must show the item that its actions reach, and the shared storage must keep
// what it held until the list has loaded.
class RemoteListRandomisedTest : public ::testing::Test {
protected:
    // The manual clock is a static setting, so TearDown has to switch it back for the tests that
    // follow. One operation at a time keeps the order of completions fixed by the order in the
    // queue.
    void SetUp() override {
        kit::Clock::setManual(true);
        queue->setMaxConcurrentOperationCount(1);
        controller->queue = queue;
    }
    void TearDown() override {
        // A run can end with the queue held. It has to be released first, since the wait in settle
        // ends only when the queue is empty.
        queue->setSuspended(false);
        settle();
        kit::Clock::setManual(false);
    }

    // Builds a new table and list around the queue, server, filter and shared storage that the
    // fixture keeps. The first opening and the reopening step both use it, so a reopened list
    // starts with whatever the earlier one left in the shared storage.
    void open() {
        table = vnt::testing::makeListTable();
        list = kit::make<RecordingList>();
        list->setOperationQueue(queue);
        list->setTableView(table);
        auto load = kit::make<FakeLoadOperation>(backend);
        auto upload = kit::make<FakeUploadOperation>(backend);
        auto update = kit::make<FakeUpdateOperation>(backend);
        auto remove = kit::make<FakeRemoveOperation>(backend);
        load->setTargetController(controller);
        upload->setTargetController(controller);
        update->setTargetController(controller);
        remove->setTargetController(controller);
        list->setLoadOperation(load);
        list->setUploadOperation(upload);
        list->setUpdateOperation(update);
        list->setRemoveOperation(remove);
        // A new list has not been given the filter yet, so one that was in use before the
        // reopening is handed over here.
        if (filtered) {
            list->setFilter(filter);
        }
        list->setCacheWithStorage(shared);
        // Taken at the end of opening as the baseline for check, which compares the storage with
        // it until this list has loaded.
        cachedAtOpening = itemIDs(shared->items());
    }

    // Runs every queued operation and the main-thread steps they leave behind.
    void settle() {
        // The queue must not be suspended here, or queued operations could not finish. A failed
        // ASSERT leaves only this function, so callers go on and run looks for the failure itself.
        ASSERT_TRUE(pumpUntil([&] { return queue->operations().empty(); }));
        kit::RunLoop::current()->drain();
    }
    // Lets the held queue run its next operation to its end.
    void runOne() {
        // With nothing queued no completion would come, so there is nothing to step.
        if (queue->operations().empty()) return;
        // The wait compares against this count: with 4 completions so far it ends at 5. It also
        // ends if the queue empties without a completion being counted.
        const int before = controller->completed;
        controller->pauseAfterNext = true;
        queue->setSuspended(false);
        ASSERT_TRUE(pumpUntil([&] { return controller->completed > before || queue->operations().empty(); }));
        // If no completion used up the request, it is withdrawn here so that it cannot stop the
        // queue at some later step. The queue is then suspended in either case, which keeps it
        // held between steps.
        controller->pauseAfterNext = false;
        queue->setSuspended(true);
        kit::RunLoop::current()->drain();
    }
    void afterStep() {
        // Operations in a held queue cannot finish, so settle would wait in vain; only the work
        // already on the main run loop is carried out.
        if (queue->isSuspended()) {
            kit::RunLoop::current()->drain();
        } else {
            settle();
        }
    }

    // Every row shows the item at its index among the visible items, which is the item
    // that the row's actions reach; the table never went out of step with its data.
    void check() {
        // Looks at the table updates recorded since the last check. They are cleared afterwards,
        // so a failure belongs to the step just taken.
        for (const auto& update : table->updates()) {
            ASSERT_NE(update.kind, kit::TableView::Update::Kind::Inconsistent) << "a batch left the table out of step";
        }
        table->clearUpdates();
        // A list without items counts as an empty one, for which the table must have no rows.
        const auto visible = list->visibleItems().value_or(VNTRemoteListItemArray{});
        ASSERT_EQ(table->numberOfRows(), long(visible.size())) << "rows " << rowsText() << " items "
                                                               << namesText(visible);
        for (long row = 0; row < table->numberOfRows(); ++row) {
            auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, row, false));
            // The cast gives null when the row has no view or a view of another type; such a row
            // has no list cell to compare.
            if (!cell) continue;
            const auto& item = visible[std::size_t(row)];
            const auto filled = list->filled.find(cell.get());
            ASSERT_NE(filled, list->filled.end());
            // The ID shows whether the cell was filled for the right item, and the title shows
            // whether it was filled again after a change. An update from "file3" to "file3*" keeps
            // the ID, so only the title comparison would notice a stale cell.
            ASSERT_EQ(filled->second, item->remoteItemID())
                << "row " << row << " shows another item; rows " << rowsText() << " items " << namesText(visible);
            ASSERT_EQ(cell->titleLabel()->stringValue(), item->remoteItemName()) << "row " << row;
            // Starts from a view inside the cell, as an action on a row would, and must arrive at
            // the same item.
            ASSERT_EQ(list->remoteItemForView(cell->titleLabel()), item);
        }
        // Uploads, inserts and removals made before the first completed load must not reach the
        // storage; once the list has loaded, its contents may change and are no longer compared.
        if (!list->itemsLoaded()) {
            ASSERT_EQ(itemIDs(shared->items()), cachedAtOpening) << "the shared storage changed before a load";
        }
    }
    std::string rowsText() const {
        std::string text;
        for (const auto& title : vnt::testing::rowTitles(table)) text += title + " ";
        return text;
    }
    static std::string namesText(const VNTRemoteListItemArray& items) {
        std::string text;
        for (const auto& item : items) text += item->remoteItemName() + " ";
        return text;
    }

    // Creates a real file in the temporary home, with its own name as content. The stream is a
    // temporary that closes at the end of its statement, so the file is written before the URL is
    // returned.
    kit::URL makeFile(const std::string& name) {
        const auto path = home.home() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << name;
        return kit::URL::fileURLWithPath(path.string());
    }

    // Runs the steps of one seed; describes each step it takes.
    void run(unsigned seed, int steps) {
        // The same seed repeats the same steps with one standard library. The standard fixes the
        // numbers of mt19937 but not how uniform_int_distribution maps them, so another library
        // may take other steps for that seed.
        std::mt19937 random(seed);
        // Replaces the server inside the backend that the operations and the shared storage
        // already hold, so a seed starts without the changes of the one before.
        backend->server = std::make_shared<vnt::testing::FakeListServer>(25);
        // Returns an index from 0 to count - 1. The count must not be 0, because the subtraction
        // would wrap to the largest value; the steps test for empty lists before they pick.
        const auto pick = [&](std::size_t count) {
            return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
        };
        open();
        // One counter numbers uploaded, external and inserted items alike, so a number is used
        // once within a seed.
        int made = 0;
        for (int step = 0; step < steps; ++step) {
            // This is a copy that holds its items, so an item picked from it stays valid while the
            // step changes the list.
            const auto visible = list->visibleItems().value_or(VNTRemoteListItemArray{});
            const auto uploads = list->uploadOperations();
            std::string what;
            // Load and upload have two of the sixteen numbers, so each comes up about once in
            // eight steps and any other case about once in sixteen. A case that finds nothing to
            // act on uses continue, which spends the step without a check.
            switch (pick(16)) {
                case 0:
                case 1:
                    what = "load";
                    list->load();
                    break;
                case 2:
                case 3: {
                    const auto name = "file" + std::to_string(++made) + ".txt";
                    what = "upload " + name;
                    list->uploadFileAtURL(makeFile(name));
                    break;
                }
                case 4:
                    if (visible.empty()) continue;
                    {
                        const auto& item = visible[pick(visible.size())];
                        what = "update " + item->remoteItemID();
                        // The new item keeps the ID and gains a star in its name, so repeated
                        // updates give "file3*" and then "file3**". The filter text "*" in a later
                        // step can then match the updated items.
                        list->updateItem(item, listItem(item->remoteItemID(), item->remoteItemName() + "*"));
                    }
                    break;
                case 5:
                    if (visible.empty()) continue;
                    {
                        const auto& item = visible[pick(visible.size())];
                        what = "remove " + item->remoteItemID();
                        list->removeItem(item);
                    }
                    break;
                case 6:
                    if (visible.empty()) continue;
                    {
                        // The two picks may be equal, so one or two rows are selected: 4 and 4
                        // select only row 4. An index among the visible items serves as a row
                        // number because the previous check found them in step.
                        kit::IndexSet rows;
                        rows.addIndex(pick(visible.size()));
                        rows.addIndex(pick(visible.size()));
                        what = "remove the selected rows";
                        table->selectRowIndexes(rows, false);
                        list->removeSelectedItemsAndSelectNext();
                    }
                    break;
                case 7:
                    if (uploads.empty()) continue;
                    {
                        const auto item = uploads[pick(uploads.size())]->item();
                        what = "cancel the upload of " + item->remoteItemID();
                        list->cancelUploadItem(item);
                    }
                    break;
                case 8: {
                    // Gathers the last failed operation of the visible items only; a failure of an
                    // item hidden by the filter is not retried.
                    std::vector<Ref<VNTRemoteListItemOperation>> failed;
                    for (const auto& item : visible) {
                        if (auto operation = list->itemOperation()->lastFailedOperationForItem(item)) {
                            failed.push_back(operation);
                        }
                    }
                    if (failed.empty()) continue;
                    const auto& operation = failed[pick(failed.size())];
                    what = "retry " + operation->operationName().value_or("") + " of " +
                           operation->item()->remoteItemID();
                    // A copy is queued rather than the operation that already failed, and it goes
                    // straight to the queue instead of through the list.
                    queue->addOperation(operation->copyForRetry());
                    break;
                }
                case 9: {
                    static const Strings texts = {"", "1", "2", "file", "*", "server"};
                    // With six texts the choice runs from 0 to 7: 0 to 5 pick a text, while 6 and
                    // 7 take the filter away.
                    const auto choice = pick(texts.size() + 2);
                    if (choice >= texts.size()) {
                        what = "no filter";
                        filtered = false;
                        list->setFilter(nullptr);
                        break;
                    }
                    what = "filter by '" + texts[choice] + "'";
                    // The filter is attached before its text changes, so the change reaches a list
                    // that is already using it. If it is attached already, only the text changes.
                    if (!filtered) {
                        filtered = true;
                        list->setFilter(filter);
                    }
                    filter->setFilterString(texts[choice]);
                    break;
                }
                case 10:
                    what = "the next request fails";
                    // While the queue is held the error waits, and it meets whichever request runs
                    // first afterwards, which need not be one from a neighbouring step.
                    backend->server->failNext(kit::Error::make("VNTHttpErrorDomain", 500));
                    break;
                case 11: {
                    // Edits a copy of the server's items and puts the whole copy back, bypassing
                    // the list. If choice 0 finds no upload or choice 1 no item, the last branch
                    // adds an item instead.
                    auto items = backend->server->items();
                    const auto choice = pick(3);
                    if (choice == 0 && !uploads.empty()) {
                        // The server holds the file before the upload is answered, so that a
                        // load may list it first.
                        const auto name = uploads[pick(uploads.size())]->item()->remoteItemName();
                        what = "the server lists " + name + " already";
                        // The same upload can be picked in several steps, so the ID is looked up
                        // first to keep the server from listing it twice.
                        if (!VNTRemoteListItem::containsRemoteListItemWithID(items, "server-" + name)) {
                            items.push_back(listItem("server-" + name, name));
                        }
                    } else if (choice == 1 && !items.empty()) {
                        const auto at = pick(items.size());
                        what = "the server loses " + items[at]->remoteItemID();
                        items.erase(items.begin() + std::ptrdiff_t(at));
                    } else {
                        what = "the server gains ext" + std::to_string(++made);
                        items.push_back(listItem("ext" + std::to_string(made)));
                    }
                    backend->server->setItems(std::move(items));
                    break;
                }
                case 12: {
                    // The position counts all items, including those that the filter hides. Adding
                    // 1 allows an insert at the end: with 3 items the choice is 0 to 3.
                    const auto count = list->allItems().value_or(VNTRemoteListItemArray{}).size();
                    const auto at = pick(count + 1);
                    what = "insert ins" + std::to_string(++made) + " at " + std::to_string(at);
                    list->insertItemAtIndex(listItem("ins" + std::to_string(made)), at);
                    break;
                }
                case 13:
                    // The first such step holds the queue and further ones run a single operation
                    // each, until the queue is released by another step.
                    if (queue->isSuspended()) {
                        what = "run the next operation";
                        runOne();
                    } else {
                        what = "hold the queue";
                        queue->setSuspended(true);
                    }
                    break;
                case 14:
                    what = "run every operation";
                    // Only lifts the hold; afterStep then finds the queue running and settles it.
                    queue->setSuspended(false);
                    break;
                case 15:
                    what = "open the list again";
                    // The old list's operations finish before it is replaced, so none of them can
                    // change the shared storage after open has taken its baseline.
                    queue->setSuspended(false);
                    settle();
                    open();
                    break;
            }
            // Placed after the step, when its description is complete, so the trace covers
            // failures in afterStep and check.
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what);
            afterStep();
            check();
            // An ASSERT in a helper returns from that helper only, so the loop has to stop itself.
            if (HasFatalFailure()) return;
        }
    }

    // Members are built in the order of declaration and destroyed in reverse. The home therefore
    // outlasts the objects that may use its files, and the backend exists before the shared
    // storage that takes it.
    ScopedTemporaryHome home;
    std::shared_ptr<FakeListBackend> backend = std::make_shared<FakeListBackend>();
    Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    Ref<SteppingController> controller = kit::make<SteppingController>();
    Ref<FakeSharedStorage> shared = kit::make<FakeSharedStorage>(backend);
    Ref<VNTRemoteListFilterByName> filter = kit::make<VNTRemoteListFilterByName>();
    bool filtered = false;
    Ref<kit::TableView> table;
    Ref<RecordingList> list;
    Strings cachedAtOpening;
};

TEST_F(RemoteListRandomisedTest, EveryRowShowsTheItemItActsOnWhateverTheOrderOfEvents) {
    for (unsigned seed : {1u, 2u, 3u}) {
        run(seed, 200);
        if (HasFatalFailure()) return;
        // The last step may leave the queue held with work in it. That work is finished here,
        // since the next seed replaces the server in the same backend.
        queue->setSuspended(false);
        settle();
        // The storage and the filter flag outlive a seed; without this reset the next list would
        // open with cached items and perhaps a filter from the previous seed.
        shared->setItems(std::nullopt);
        filtered = false;
    }
}

}  // namespace
