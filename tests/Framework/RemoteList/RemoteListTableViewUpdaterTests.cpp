/*
 * Drives the updater that turns announced inserts, updates and removals into table batches, and
 * checks the table's own log of what it was told. A write travels from the diff updater, where one
 * is used, through the table-view updater to the visible items, from which the host serves row
 * counts and cells. Announcements have to come before the write, because the write consumes them
 * and clears the pending sets. Cases in one test often share a table, so they first show their
 * starting items and clear the log. Selection is followed by item ID, not by row number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Framework/RemoteList/VNTRemoteListDiffUpdater.h"
#include "Framework/RemoteList/VNTRemoteListStorageItemsStorage.h"
#include "Framework/RemoteList/VNTRemoteListTableViewUpdater.h"
#include "RemoteListTestSupport.h"

using kit::Ref;
using vnt::testing::itemIDs;
using vnt::testing::listItem;
using vnt::testing::listItems;
using vnt::testing::ListTableHost;
using Strings = std::vector<std::string>;
using Kind = kit::TableView::Update::Kind;

namespace {

// The stages in front of a list's table: the table-view updater writing into the visible
// items, which the table's host serves to the table.
class TableViewUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        updater->setTableView(table);
        table->setAllowsMultipleSelection(true);
    }
    // Shows the items in the table as a first load does, then forgets the table's record.
    void show(const VNTRemoteListItemArray& items) {
        // With a reload pending, the write redraws everything, so no rows carry over from the
        // previous case.
        updater->needsReload();
        updater->setItems(items);
        if (updater->reload()) {
            updater->updateList({});  // an empty list over an empty list keeps its reload pending
        }
        // Clearing comes last, or the first load's own ReloadData would lead the lists of kinds
        // that the tests compare.
        table->clearUpdates();
        host->selectionNotices = 0;
    }
    // Replaces the selection instead of extending it, so an empty list of rows clears what the
    // previous case selected.
    void select(const std::vector<std::size_t>& rows) {
        kit::IndexSet set;
        for (auto row : rows) set.addIndex(row);
        table->selectRowIndexes(set, false);
        host->selectionNotices = 0;
    }
    Strings rows() const { return ListTableHost::rowTexts(table); }
    // Turns selected row numbers into the names shown there, in row order. Each selected row must
    // be below the row count, as its number indexes the texts directly.
    Strings selectedRows() const {
        Strings names;
        const auto texts = rows();
        for (auto row : table->selectedRowIndexes()) names.push_back(texts[row]);
        return names;
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> result;
        for (const auto& update : table->updates()) result.push_back(update.kind);
        return result;
    }
    // Covers only the log since the last clear, so a test has to ask before it clears.
    bool consistent() const {
        for (const auto& update : table->updates()) {
            if (update.kind == Kind::Inconsistent) return false;
        }
        return true;
    }

    // Members are built in this order: the updater and the host both take the visible items, and
    // the host makes the table, so none can move above what it uses.
    Ref<VNTRemoteListStorageItemsStorage> visible = VNTRemoteListStorageItemsStorage::newStorageWithNext(nullptr);
    Ref<VNTRemoteListTableViewUpdater> updater = VNTRemoteListTableViewUpdater::newStorageWithNext(visible);
    Ref<ListTableHost> host = kit::make<ListTableHost>(visible);
    Ref<kit::TableView> table = host->makeTable(host);
};

// An announced ID moves between the three sets rather than sitting in two: updating x and then
// inserting it leaves x in the insert set alone.
TEST_F(TableViewUpdaterTest, AnnouncementsKeepEachIDInOneSetAtMost) {
    const auto a = listItem("a");
    const auto x = listItem("x");
    using Announce = std::function<void(VNTRemoteListTableViewUpdater&)>;
    struct Case {
        const char* name;
        std::vector<Announce> steps;
        std::set<std::string> insert, update, remove;
    };
    // Item a stands for a shown item and x for a new one. A removal wins over an earlier insert or
    // update, and it stays recorded even for x, which was never shown; a write skips such IDs.
    const std::vector<Case> cases = {
        {"insert of a new item", {[&](auto& u) { u.needsInsert(x); }}, {"x"}, {}, {}},
        {"insert of a shown item only cancels its removal",
         {[&](auto& u) { u.needsRemove(a); }, [&](auto& u) { u.needsInsert(a); }},
         {},
         {},
         {}},
        {"insert of a shown item adds nothing", {[&](auto& u) { u.needsInsert(a); }}, {}, {}, {}},
        {"update of a pending insertion is ignored",
         {[&](auto& u) { u.needsInsert(x); }, [&](auto& u) { u.needsUpdate(x); }},
         {"x"},
         {},
         {}},
        {"update of a pending removal is ignored",
         {[&](auto& u) { u.needsRemove(a); }, [&](auto& u) { u.needsUpdate(a); }},
         {},
         {},
         {"a"}},
        {"removal cancels the insertion",
         {[&](auto& u) { u.needsInsert(x); }, [&](auto& u) { u.needsRemove(x); }},
         {},
         {},
         {"x"}},
        {"removal cancels the update",
         {[&](auto& u) { u.needsUpdate(a); }, [&](auto& u) { u.needsRemove(a); }},
         {},
         {},
         {"a"}},
        {"insertion after an update of a new item",
         {[&](auto& u) { u.needsUpdate(x); }, [&](auto& u) { u.needsInsert(x); }},
         {"x"},
         {},
         {}},
    };
    for (const auto& c : cases) {
        auto fresh = VNTRemoteListTableViewUpdater::newStorageWithNext(nullptr);
        // Written before the steps, because the updater judges from these items whether an
        // announced ID is already shown.
        fresh->setItems(listItems({"a", "b"}));
        for (const auto& step : c.steps) step(*fresh);
        EXPECT_EQ(fresh->insert(), c.insert) << c.name;
        EXPECT_EQ(fresh->update(), c.update) << c.name;
        EXPECT_EQ(fresh->remove(), c.remove) << c.name;
    }
}

// One write after announcements: the table's rows end up as the new items, each change with
// its animation, and the selected items stay selected wherever they now are.
TEST_F(TableViewUpdaterTest, AWriteAppliesTheAnnouncedChangesInOneBatch) {
    using Rows = std::vector<std::size_t>;
    // Numbers in selected are rows before the write, those in selection are rows after it. A
    // scrolledTo of -1 means that the write did not scroll.
    struct Case {
        const char* name;
        Strings before;
        Rows selected;
        Strings inserted, updated, removed;
        VNTRemoteListItemArray after;
        Strings rows;
        Rows selection;
        std::vector<Kind> kinds;
        long scrolledTo;
    };
    // Removals are numbered by the old items, insertions by the new ones. Going from a, b, c to b,
    // d, c, a leaves old row 0 and d enters at new row 1; c loses one row above it and gains
    // another, so it stays selected at row 2. A changed row is logged as a nested batch holding a
    // removal and an insertion.
    const std::vector<Case> cases = {
        {"insertion at the top",
         {"a", "b", "c"},
         {1},
         {"x"},
         {},
         {},
         listItems({"x", "a", "b", "c"}),
         {"x", "a", "b", "c"},
         {2},
         {Kind::BeginUpdates, Kind::InsertRows, Kind::EndUpdates},
         0},
        {"insertions are scrolled to the first inserted row",
         {"a", "b"},
         {},
         {"y", "x"},
         {},
         {},
         listItems({"a", "x", "b", "y"}),
         {"a", "x", "b", "y"},
         {},
         {Kind::BeginUpdates, Kind::InsertRows, Kind::EndUpdates},
         1},
        {"removal of an unselected row",
         {"a", "b", "c"},
         {2},
         {},
         {},
         {"b"},
         listItems({"a", "c"}),
         {"a", "c"},
         {1},
         {Kind::BeginUpdates, Kind::RemoveRows, Kind::EndUpdates},
         -1},
        {"removal of the selected row",
         {"a", "b", "c"},
         {1},
         {},
         {},
         {"b"},
         listItems({"a", "c"}),
         {"a", "c"},
         {},
         {Kind::BeginUpdates, Kind::RemoveRows, Kind::EndUpdates},
         -1},
        {"full to empty",
         {"a", "b", "c"},
         {0, 2},
         {},
         {},
         {"a", "b", "c"},
         {},
         {},
         {},
         {Kind::BeginUpdates, Kind::RemoveRows, Kind::EndUpdates},
         -1},
        {"empty to full",
         {},
         {},
         {"a", "b"},
         {},
         {},
         listItems({"a", "b"}),
         {"a", "b"},
         {},
         {Kind::BeginUpdates, Kind::InsertRows, Kind::EndUpdates},
         0},
        {"removal placed by the old items, insertion by the new",
         {"a", "b", "c"},
         {2},
         {"d"},
         {},
         {"a"},
         listItems({"b", "d", "c"}),
         {"b", "d", "c"},
         {2},
         {Kind::BeginUpdates, Kind::RemoveRows, Kind::InsertRows, Kind::EndUpdates},
         1},
        {"reload of a changed item keeps it selected",
         {"a", "b", "c"},
         {1},
         {},
         {"b"},
         {},
         {listItem("a"), listItem("b", "b v2"), listItem("c")},
         {"a", "b v2", "c"},
         {1},
         {Kind::BeginUpdates, Kind::BeginUpdates, Kind::RemoveRows, Kind::InsertRows, Kind::EndUpdates,
          Kind::EndUpdates},
         -1},
        {"two items with one ID: the selection goes to the first of them",
         {"a", "a"},
         {1},
         {"x"},
         {},
         {},
         listItems({"a", "a", "x"}),
         {"a", "a", "x"},
         {0},
         {Kind::BeginUpdates, Kind::InsertRows, Kind::EndUpdates},
         2},
        {"IDs missing from their arrays are skipped",
         {"a", "b"},
         {0},
         {"gone"},
         {"gone too"},
         {"never"},
         listItems({"a", "b"}),
         {"a", "b"},
         {0},
         {Kind::BeginUpdates, Kind::EndUpdates},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(listItems(c.before));
        select(c.selected);
        // The order of announcements does not matter: the second case announces y before x, yet
        // the table scrolls to row 1, where x lands, not to row 3.
        for (const auto& itemID : c.inserted) updater->needsInsert(listItem(itemID));
        // The announced b is named b, while its row ends up reading b v2: the new text comes from
        // the written items, not from the announcement.
        for (const auto& itemID : c.updated) updater->needsUpdate(listItem(itemID));
        for (const auto& itemID : c.removed) updater->needsRemove(listItem(itemID));
        // Puts the last scrolled row back to -1, or a case that must not scroll would see the row
        // left by the case before it.
        table->scrollRowToVisible(-1);

        updater->setItems(c.after);

        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(table->selectedRowIndexes().toVector(), c.selection);
        EXPECT_EQ(kinds(), c.kinds);
        EXPECT_EQ(table->lastScrolledRow(), c.scrolledTo);
        for (const auto& update : table->updates()) {
            if (update.kind == Kind::InsertRows || update.kind == Kind::RemoveRows) {
                EXPECT_EQ(update.animation, kit::kTableViewAnimationEffectFade);
            }
        }
        // Nothing may stay pending, or the next write would apply the same changes again.
        EXPECT_FALSE(updater->reload());
        EXPECT_TRUE(updater->insert().empty() && updater->update().empty() && updater->remove().empty());
        EXPECT_EQ(itemIDs(updater->items()), itemIDs(c.after));
    }
}

TEST_F(TableViewUpdaterTest, RowsFollowTheItemsWhateverWasAnnounced) {
    struct Case {
        const char* name;
        std::function<void()> announce;
        VNTRemoteListItemArray after;
        std::vector<Kind> kinds;
    };
    // Each case starts from a and b. Going to a and c with only c announced still removes old row
    // 1 before inserting new row 1. Announcing b as removed while it stays gives an empty batch,
    // whereas a changed order or b listed twice gives one ReloadData.
    const std::vector<Case> cases = {
        {"a move nobody announced reloads", [] {}, listItems({"b", "a", "c"}), {Kind::ReloadData}},
        {"a removal left out is taken from the items",
         [&] { updater->needsInsert(listItem("c")); },
         listItems({"a", "c"}),
         {Kind::BeginUpdates, Kind::RemoveRows, Kind::InsertRows, Kind::EndUpdates}},
        {"an insertion left out is taken from the items",
         [&] { updater->needsRemove(listItem("b")); },
         listItems({"a", "x"}),
         {Kind::BeginUpdates, Kind::RemoveRows, Kind::InsertRows, Kind::EndUpdates}},
        {"a row announced as removed that stays",
         [&] { updater->needsRemove(listItem("b")); },
         listItems({"a", "b"}),
         {Kind::BeginUpdates, Kind::EndUpdates}},
        {"an ID twice reloads", [] {}, listItems({"a", "b", "b"}), {Kind::ReloadData}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(listItems({"a", "b"}));
        // Row 0 holds a. In the move case a ends up in row 1, so the check below compares names,
        // not row numbers.
        select({0});
        c.announce();
        updater->setItems(c.after);
        EXPECT_EQ(kinds(), c.kinds);
        EXPECT_EQ(rows(), itemIDs(c.after));
        EXPECT_EQ(selectedRows(), (Strings{"a"})) << "the selection stays on its item";
        EXPECT_TRUE(consistent());
    }

    // A write that keeps every row, and a table out of step with the items it was shown.
    show(listItems({"a", "b"}));
    updater->setItems(listItems({"a", "b"}));
    EXPECT_TRUE(table->updates().empty());
    // Adds c without telling the updater. The visible items grow first, so that the host counts
    // three when the table takes in row 2.
    visible->setItems(listItems({"a", "b", "c"}));
    table->insertRowsAtIndexes(kit::IndexSet{2}, kit::kTableViewAnimationEffectNone);
    table->clearUpdates();
    // The table now has three rows while the updater last wrote two, so the write answers with a
    // full reload instead of a batch.
    updater->setItems(listItems({"a", "b"}));
    EXPECT_EQ(kinds(), std::vector<Kind>{Kind::ReloadData});
    EXPECT_EQ(rows(), (Strings{"a", "b"}));
}

TEST_F(TableViewUpdaterTest, EmptyOverEmptyKeepsAPendingReload) {
    // A missing list and an empty array both count as empty. Neither write touches the table or
    // uses up the reload, which waits for the first write with contents.
    for (const VNTRemoteListItems& empty : {VNTRemoteListItems{}, VNTRemoteListItems{VNTRemoteListItemArray{}}}) {
        updater->needsReload();
        updater->setItems(empty);
        updater->setItems(VNTRemoteListItemArray{});
        EXPECT_TRUE(table->updates().empty());
        EXPECT_TRUE(updater->reload());
    }
    // That waiting reload is used here: one ReloadData and no insertion batch, although a is new.
    updater->setItems(listItems({"a"}));
    EXPECT_EQ(kinds(), std::vector<Kind>{Kind::ReloadData});
    EXPECT_EQ(rows(), Strings{"a"});
    EXPECT_FALSE(updater->reload());
}

TEST_F(TableViewUpdaterTest, UpdateListRedrawsAChangedRowWithTheAnimationsGiven) {
    show(listItems({"a", "b"}));
    updater->needsUpdate(listItem("b"));
    // The animation given here replaces the default fade for this call, and the pending change is
    // applied without a new write.
    updater->updateList({{VNTRemoteListUpdateAnimation, kit::kTableViewAnimationEffectNone}});
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::BeginUpdates, Kind::BeginUpdates, Kind::RemoveRows, Kind::InsertRows,
                                          Kind::EndUpdates, Kind::EndUpdates}));
    // Entries 2 and 3 are the removal and the insertion inside the nested batch, both for row 1,
    // where b stands. The assertion above makes sure that they exist.
    for (auto at : {2, 3}) {
        EXPECT_EQ(table->updates()[at].rows, kit::IndexSet{1});
        EXPECT_EQ(table->updates()[at].animation, kit::kTableViewAnimationEffectNone);
    }

    table->clearUpdates();
    updater->updateList({});
    EXPECT_TRUE(table->updates().empty()) << "nothing pending";

    updater->needsRemove(listItem("a"));
    // The visible items take the new list first, since the host counts rows from them;
    // updateListFrom then gets the old and new lists explicitly.
    visible->setItems(listItems({"b"}));
    updater->updateListFrom(listItems({"a", "b"}), listItems({"b"}),
                            {{VNTRemoteListRemoveAnimation, kit::kTableViewAnimationSlideUp}});
    ASSERT_EQ(kinds()[1], Kind::RemoveRows);
    EXPECT_EQ(table->updates()[1].animation, kit::kTableViewAnimationSlideUp);
}

TEST_F(TableViewUpdaterTest, WithoutATableTheAnnouncementsAreDropped) {
    updater->setTableView(nullptr);
    updater->needsInsert(listItem("a"));
    // The write clears the pending insertion even though no table can show it, so it does not wait
    // for a table attached later.
    updater->setItems(listItems({"a"}));
    EXPECT_TRUE(updater->insert().empty());
    EXPECT_EQ(table->numberOfRows(), 0);
}

TEST_F(TableViewUpdaterTest, RemovalsAnnouncedFromAnotherThreadAllReachTheNextBatch) {
    Strings names;
    for (int i = 0; i < 200; ++i) names.push_back("item " + std::to_string(i));
    show(listItems(names));
    std::thread canceller([&] {
        for (const auto& name : names) updater->needsRemove(listItem(name));
    });
    // Ends once all 200 removals are recorded, and would spin forever if one were lost. An update
    // of the first item that comes before its removal is cancelled by it, and one that comes after
    // is ignored, so the removals still reach 200.
    while (updater->remove().size() < names.size()) {
        updater->needsUpdate(listItem(names.front()));  // races with the removals on purpose
    }
    // The thread reads the names by reference and has to finish announcing before the write takes
    // the sets.
    canceller.join();
    updater->setItems(VNTRemoteListItemArray{});
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_TRUE(consistent());
}

// Writes through the diff updater reload the whole table; the selection stays on the same
// items, wherever they now are, and on nothing else.
TEST_F(TableViewUpdaterTest, WritesThroughTheDiffUpdaterReloadAndKeepTheSelectionByItem) {
    // One object fills all three roles, so a write passes from the diff updater into the
    // table-view updater and on to the visible items.
    auto diff = VNTRemoteListDiffUpdater::newWithTableViewUpdater(updater);
    EXPECT_EQ(diff->updater(), updater);
    EXPECT_EQ(diff->updaterStorage(), updater);
    EXPECT_EQ(diff->next(), updater);
    struct Case {
        const char* name;
        Strings before;
        std::vector<std::size_t> selected;
        VNTRemoteListItemArray after;
        Strings rows;
        Strings selection;
    };
    // In the moves case rows 1 and 3 hold b and d; afterwards d is in row 0 and b in row 2, hence
    // that order. When a goes, its old row 0 holds b, which must not become selected, while c
    // stays selected as it moves from row 2 to row 1.
    const std::vector<Case> cases = {
        {"empty to full", {}, {}, listItems({"a", "b", "c"}), {"a", "b", "c"}, {}},
        {"full to empty", {"a", "b", "c"}, {1}, {}, {}, {}},
        {"moves", {"a", "b", "c", "d"}, {1, 3}, listItems({"d", "c", "b", "a"}), {"d", "c", "b", "a"}, {"d", "b"}},
        {"a selected row number now holding another item is let go",
         {"a", "b", "c"},
         {0, 2},
         listItems({"b", "c"}),
         {"b", "c"},
         {"c"}},
        {"two items with the selected ID: the first is selected",
         {"a", "b"},
         {1},
         {listItem("b", "b one"), listItem("a"), listItem("b", "b two")},
         {"b one", "a", "b two"},
         {"b one"}},
        {"changed items are redrawn",
         {"a", "b"},
         {0},
         {listItem("a", "a v2"), listItem("b", "b v2")},
         {"a v2", "b v2"},
         {"a v2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(listItems(c.before));
        select(c.selected);
        diff->setItems(c.after);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(selectedRows(), c.selection);
        EXPECT_EQ(kinds(), std::vector<Kind>{Kind::ReloadData});
        EXPECT_TRUE(consistent());
    }
}

TEST_F(TableViewUpdaterTest, TheDiffHookSeesTheShownItemsBeforeTheWrite) {
    // Notes the IDs of both lists, then calls the base so that the write carries on as it would
    // without the recorder.
    class RecordingDiff : public VNTRemoteListDiffUpdater {
    public:
        void calcUpdateFrom(const VNTRemoteListItems& previous, const VNTRemoteListItems& items) override {
            seen.push_back({itemIDs(previous), itemIDs(items)});
            VNTRemoteListDiffUpdater::calcUpdateFrom(previous, items);
        }
        std::vector<std::pair<Strings, Strings>> seen;
    };
    auto diff = kit::make<RecordingDiff>();
    // Made without newWithTableViewUpdater, so the three links it would set are set by hand.
    diff->setUpdater(updater);
    diff->setUpdaterStorage(updater);
    diff->setNext(updater);
    // Goes straight to the updater, past the hook, so the single recorded pair belongs to the
    // write below.
    show(listItems({"a"}));
    diff->setItems(listItems({"a", "b"}));
    ASSERT_EQ(diff->seen.size(), 1u);
    // The old list has to be read before the write replaces it; read afterwards, both halves would
    // be a and b.
    EXPECT_EQ(diff->seen[0].first, Strings{"a"});
    EXPECT_EQ(diff->seen[0].second, (Strings{"a", "b"}));
    EXPECT_EQ(rows(), (Strings{"a", "b"}));
}

}  // namespace
