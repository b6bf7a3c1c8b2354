#pragma once

#include <mutex>
#include <set>
#include <string>

#include "appkit/IndexSet.h"
#include "appkit/TableView.h"
#include "Framework/RemoteList/VNTRemoteListStorageChain.h"
#include "Framework/RemoteList/VNTRemoteListUpdater.h"

// Keys of the options of a batch: the row animation (kit::TableViewAnimationOptions) of
// removed, reloaded and inserted rows; a fade when absent.
inline constexpr const char* VNTRemoteListRemoveAnimation = "VNTRemoteListRemoveAnimation";
inline constexpr const char* VNTRemoteListUpdateAnimation = "VNTRemoteListUpdateAnimation";
inline constexpr const char* VNTRemoteListInsertAnimation = "VNTRemoteListInsertAnimation";

// The stage in front of a list's visible items that keeps its table in step without
// reloading it: the list and its operations announce which items will be inserted, changed
// or removed, and the next write turns those announcements into one animated batch of row
// removals (placed by the previous items), insertions and reloads (placed by the new items),
// scrolls to an inserted row and keeps the selection on the same items. Whatever the
// announcements say, the rows end as the new items: when the announced batch would leave the
// table's rows out of step with them (a change nobody announced, an ID announced that the
// arrays do not bear out), the rows to remove and insert are those whose IDs leave or join
// the items; when that does not give the new rows either (a move, an ID twice, a table
// already out of step), the table is reloaded. A write that changes no row and has nothing
// announced leaves the table alone.
//
// Announcements may come from any thread (an upload is cancelled on the cancelling thread);
// batches run on the main thread, which owns the table.
class VNTRemoteListTableViewUpdater : public VNTRemoteListStorageChain, public VNTRemoteListUpdater {
public:
    static kit::Ref<VNTRemoteListTableViewUpdater> newStorageWithNext(kit::Ref<VNTRemoteListStorage> next) {
        return makeWithNext<VNTRemoteListTableViewUpdater>(std::move(next));
    }

    kit::Ref<kit::TableView> tableView() const;
    void setTableView(kit::Ref<kit::TableView> tableView);
    // The items last written through this stage.
    VNTRemoteListItems itemsInternal() const;

    // What is pending for the next batch. An ID is in at most one of the three sets.
    bool reload() const;
    std::set<std::string> insert() const;
    std::set<std::string> update() const;
    std::set<std::string> remove() const;

    void needsReload() override;
    // An item already shown is not inserted again; announcing it only cancels its removal.
    void needsInsert(const kit::Ref<VNTRemoteListItem>& item) override;
    // Ignored for an item pending insertion or removal.
    void needsUpdate(const kit::Ref<VNTRemoteListItem>& item) override;
    // Cancels a pending insertion or update of the item.
    void needsRemove(const kit::Ref<VNTRemoteListItem>& item) override;
    // Applies what is pending with the current items as before and after (a row's contents
    // changed without a write).
    void updateList(const Options& options) override;

    VNTRemoteListItems items() const override;
    // Writes to the next stage, keeps the items and applies what is pending, unless both the
    // previous and the new items are empty (then anything pending stays pending).
    void setItems(VNTRemoteListItems items) override;

    // The batch from the previous to the new items. Main thread only.
    void updateListFrom(const VNTRemoteListItems& previous, const VNTRemoteListItems& items, const Options& options);

    // The rows of those IDs in the items (the first element with each ID); an ID that no
    // element has adds nothing.
    static kit::IndexSet indexSetForSet(const std::set<std::string>& itemIDs, const VNTRemoteListItemArray& items);

private:
    struct Pending {
        bool reload = false;
        std::set<std::string> insert;
        std::set<std::string> update;
        std::set<std::string> remove;
        bool isEmpty() const { return !reload && insert.empty() && update.empty() && remove.empty(); }
    };
    void applyChanges(const kit::Ref<kit::TableView>& table, const Pending& pending,
                      const VNTRemoteListItemArray& previous, const VNTRemoteListItemArray& items,
                      const Options& options);
    // The rows of the items whose IDs none of the others has.
    static kit::IndexSet rowsMissingFrom(const VNTRemoteListItemArray& items, const VNTRemoteListItemArray& others);
    // The table shows as many rows as there are items, and the write keeps every row's ID.
    static bool inStep(const kit::Ref<kit::TableView>& table, const VNTRemoteListItemArray& previous,
                       const VNTRemoteListItemArray& items);
    // Removing those rows of the previous items and inserting those of the new ones turns the
    // table's rows into the new items, ID by ID.
    static bool batchMatches(const kit::Ref<kit::TableView>& table, const kit::IndexSet& removed,
                             const kit::IndexSet& inserted, const VNTRemoteListItemArray& previous,
                             const VNTRemoteListItemArray& items);

    mutable std::mutex mutex_;
    kit::Ref<kit::TableView> tableView_;
    VNTRemoteListItems itemsInternal_;
    Pending pending_;
};
