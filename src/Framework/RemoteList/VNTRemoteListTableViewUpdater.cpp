/*
 * Turns announced row changes and newly written items into one batch of table updates. The
 * announcing methods only collect item IDs in pending_; setItems or updateList then takes them out
 * and finds their rows, removals in the previous items, insertions and updates in the new ones.
 * The batch is first rehearsed on a list of IDs. If it would not end in the new rows, the changes
 * are worked out from the two arrays, and if that fails too the table is reloaded. The mutex
 * guards the fields and is not held while the table is called.
 */
#include "Framework/RemoteList/VNTRemoteListTableViewUpdater.h"

#include <utility>
#include <vector>

#include "Utilities/ui/NSTableView+VantoraUtils.h"

namespace {

// Treats none as an empty list. The result refers to the argument's own array or to the static
// one, so the argument must outlive it.
const VNTRemoteListItemArray& arrayOf(const VNTRemoteListItems& items) {
    static const VNTRemoteListItemArray none;
    return items ? *items : none;
}

// A key missing from the options means a fade, which lets setItems pass no options at all.
kit::TableViewAnimationOptions animationFor(const VNTRemoteListUpdater::Options& options, const char* key) {
    const auto found = options.find(key);
    return found == options.end() ? kit::kTableViewAnimationEffectFade : found->second;
}

}  // namespace

kit::Ref<kit::TableView> VNTRemoteListTableViewUpdater::tableView() const {
    std::lock_guard lock(mutex_);
    return tableView_;
}

void VNTRemoteListTableViewUpdater::setTableView(kit::Ref<kit::TableView> tableView) {
    std::lock_guard lock(mutex_);
    tableView_ = std::move(tableView);
}

VNTRemoteListItems VNTRemoteListTableViewUpdater::itemsInternal() const {
    std::lock_guard lock(mutex_);
    return itemsInternal_;
}

bool VNTRemoteListTableViewUpdater::reload() const {
    std::lock_guard lock(mutex_);
    return pending_.reload;
}

std::set<std::string> VNTRemoteListTableViewUpdater::insert() const {
    std::lock_guard lock(mutex_);
    return pending_.insert;
}

std::set<std::string> VNTRemoteListTableViewUpdater::update() const {
    std::lock_guard lock(mutex_);
    return pending_.update;
}

std::set<std::string> VNTRemoteListTableViewUpdater::remove() const {
    std::lock_guard lock(mutex_);
    return pending_.remove;
}

void VNTRemoteListTableViewUpdater::needsReload() {
    std::lock_guard lock(mutex_);
    pending_.reload = true;
}

void VNTRemoteListTableViewUpdater::needsInsert(const kit::Ref<VNTRemoteListItem>& item) {
    if (!item) {
        return;
    }
    const auto itemID = item->remoteItemID();
    std::lock_guard lock(mutex_);
    // Takes back a removal that no update has carried out yet. If the row is still among the
    // current items, that is all there is to do: an item removed and returned between two updates
    // leaves no pending insertion, which would otherwise add its row twice.
    pending_.remove.erase(itemID);
    if (VNTRemoteListItem::containsRemoteListItemWithID(arrayOf(itemsInternal_), itemID)) {
        return;
    }
    // An ID stands in at most one of the insert, update and remove sets, and each announcement
    // keeps it so.
    pending_.update.erase(itemID);
    pending_.insert.insert(itemID);
}

void VNTRemoteListTableViewUpdater::needsUpdate(const kit::Ref<VNTRemoteListItem>& item) {
    if (!item) {
        return;
    }
    const auto itemID = item->remoteItemID();
    std::lock_guard lock(mutex_);
    // An inserted row is made new and a removed one goes, so an update would add nothing to
    // either.
    if (!pending_.insert.contains(itemID) && !pending_.remove.contains(itemID)) {
        pending_.update.insert(itemID);
    }
}

void VNTRemoteListTableViewUpdater::needsRemove(const kit::Ref<VNTRemoteListItem>& item) {
    if (!item) {
        return;
    }
    const auto itemID = item->remoteItemID();
    std::lock_guard lock(mutex_);
    pending_.insert.erase(itemID);
    pending_.update.erase(itemID);
    pending_.remove.insert(itemID);
}

void VNTRemoteListTableViewUpdater::updateList(const Options& options) {
    // With the same items on both sides this serves announced updates and reloads; rows come and
    // go through setItems.
    const auto current = items();
    updateListFrom(current, current, options);
}

VNTRemoteListItems VNTRemoteListTableViewUpdater::items() const { return itemsInternal(); }

void VNTRemoteListTableViewUpdater::setItems(VNTRemoteListItems items) {
    // The next stage and itemsInternal_ both hold the new items before the table is touched, so
    // whatever the table asks for during the update meets the new state in either place.
    VNTRemoteListStorageChain::setItems(items);
    VNTRemoteListItems previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(itemsInternal_, items);
    }
    // From empty to empty no row can change, so the announcements stay pending for a later update.
    if (!arrayOf(previous).empty() || !arrayOf(items).empty()) {
        updateListFrom(previous, items, {});
    }
}

void VNTRemoteListTableViewUpdater::updateListFrom(const VNTRemoteListItems& previous, const VNTRemoteListItems& items,
                                                   const Options& options) {
    // Taken out before the table is touched: what is announced while the table asks its
    // data source and delegate during the batch belongs to the next batch.
    Pending pending;
    kit::Ref<kit::TableView> table;
    {
        std::lock_guard lock(mutex_);
        pending = std::exchange(pending_, Pending{});
        table = tableView_;
    }
    // Nothing announced and nothing to announce: the table is left alone.
    if (!table || (pending.isEmpty() && inStep(table, arrayOf(previous), arrayOf(items)))) {
        return;
    }
    applyChanges(table, pending, arrayOf(previous), arrayOf(items), options);
}

// Compares IDs and not contents: an item replaced under the same ID counts as in step, and its row
// is redrawn only when an update is announced. A null item on either side counts as out of step.
bool VNTRemoteListTableViewUpdater::inStep(const kit::Ref<kit::TableView>& table,
                                           const VNTRemoteListItemArray& previous,
                                           const VNTRemoteListItemArray& items) {
    if (table->numberOfRows() != long(items.size()) || previous.size() != items.size()) {
        return false;
    }
    for (std::size_t row = 0; row < items.size(); ++row) {
        if (!previous[row] || !items[row] || previous[row]->remoteItemID() != items[row]->remoteItemID()) {
            return false;
        }
    }
    return true;
}

// Plays the batch on a list of IDs: removals by old row numbers, then insertions in ascending
// order by new ones. From A B C to A D C, with row 1 removed and row 1 inserted, the list goes to
// A C and then to A D C, which matches.
bool VNTRemoteListTableViewUpdater::batchMatches(const kit::Ref<kit::TableView>& table,
                                                 const kit::IndexSet& removed, const kit::IndexSet& inserted,
                                                 const VNTRemoteListItemArray& previous,
                                                 const VNTRemoteListItemArray& items) {
    // The old row numbers mean something to the table only while it still shows the previous
    // items.
    if (table->numberOfRows() != long(previous.size())) {
        return false;
    }
    std::vector<std::string> rows;
    rows.reserve(previous.size());
    for (std::size_t row = 0; row < previous.size(); ++row) {
        if (!removed.contains(row)) {
            rows.push_back(previous[row] ? previous[row]->remoteItemID() : std::string());
        }
    }
    for (const auto row : inserted) {
        // A row equal to the size appends; one beyond it would leave a gap.
        if (row > rows.size()) {
            return false;
        }
        rows.insert(rows.begin() + std::ptrdiff_t(row), items[row] ? items[row]->remoteItemID() : std::string());
    }
    if (rows.size() != items.size()) {
        return false;
    }
    for (std::size_t row = 0; row < items.size(); ++row) {
        if (!items[row] || rows[row] != items[row]->remoteItemID()) {
            return false;
        }
    }
    return true;
}

void VNTRemoteListTableViewUpdater::applyChanges(const kit::Ref<kit::TableView>& table, const Pending& pending,
                                                 const VNTRemoteListItemArray& previous,
                                                 const VNTRemoteListItemArray& items, const Options& options) {
    // The selected rows are rows of the previous items; a selected row beyond them (table
    // and items out of step) names no item and is let go.
    std::vector<kit::Ref<VNTRemoteListItem>> selected;
    // Read before the table changes, while the row numbers still belong to the previous items.
    for (const auto row : table->selectedRowIndexes()) {
        if (row < previous.size() && previous[row]) {
            selected.push_back(previous[row]);
        }
    }

    auto removed = indexSetForSet(pending.remove, previous);
    auto inserted = indexSetForSet(pending.insert, items);
    if (!pending.reload && !batchMatches(table, removed, inserted, previous, items)) {
        // The announcements miss a change (or name one that did not happen): the rows
        // whose IDs come or go are taken from the arrays themselves.
        removed = rowsMissingFrom(previous, items);
        // From A B to B C this gives row 0 removed and row 1 inserted. A mere change of order, A B
        // to B A, gives no rows at all, fails the second check and ends in a reload.
        inserted = rowsMissingFrom(items, previous);
    }
    // Rows that would still not end as the new items are all read again: a row must never
    // show one item while its actions reach another.
    if (pending.reload || !batchMatches(table, removed, inserted, previous, items)) {
        table->reloadData();
    } else {
        // Updated rows are numbered in the new items, which fits because they are reloaded after
        // the removals and insertions.
        auto reloaded = indexSetForSet(pending.update, items);
        for (const auto row : inserted) {
            reloaded.removeIndex(row);  // an inserted row is made new anyway
        }
        // The order must stay the one batchMatches rehearsed: insertions made before the removals
        // would shift the rows that the old numbers point to.
        table->beginUpdates();
        if (!removed.isEmpty()) {
            table->removeRowsAtIndexes(removed, animationFor(options, VNTRemoteListRemoveAnimation));
        }
        if (!inserted.isEmpty()) {
            table->insertRowsAtIndexes(inserted, animationFor(options, VNTRemoteListInsertAnimation));
        }
        if (!reloaded.isEmpty()) {
            VantoraUtils::reloadRowsAtIndexes(table, reloaded, animationFor(options, VNTRemoteListUpdateAnimation));
        }
        table->endUpdates();
        // Done after the batch has ended, when the new row numbers hold; with several insertions
        // the topmost one is scrolled to.
        if (!inserted.isEmpty()) {
            VantoraUtils::scrollToRowAtIndex(table, long(inserted.firstIndex()), true);
        }
    }

    // The selection becomes exactly the rows of the items selected before: a reload keeps
    // the selected row numbers, which may now hold other items, and those must not stay
    // selected (an action on the selection would reach items the user never picked).
    kit::IndexSet keep;
    // With B selected in A B C and A removed, B is found at row 0 and that row is selected. An
    // item that is gone drops out of the selection.
    for (const auto& item : selected) {
        if (const auto row = VNTRemoteListItem::indexOfRemoteListItemWithID(items, item->remoteItemID())) {
            keep.addIndex(*row);
        }
    }
    table->selectRowIndexes(keep, false);
}

// Order plays no part here, only whether an ID occurs in the other array. A null item has no ID to
// look up, so its row counts as missing.
kit::IndexSet VNTRemoteListTableViewUpdater::rowsMissingFrom(const VNTRemoteListItemArray& items,
                                                              const VNTRemoteListItemArray& others) {
    std::set<std::string> otherIDs;
    for (const auto& item : others) {
        if (item) {
            otherIDs.insert(item->remoteItemID());
        }
    }
    kit::IndexSet rows;
    for (std::size_t row = 0; row < items.size(); ++row) {
        if (!items[row] || !otherIDs.contains(items[row]->remoteItemID())) {
            rows.addIndex(row);
        }
    }
    return rows;
}

// IDs without a row in the items are skipped, so the result can be smaller than the set;
// batchMatches then decides whether the rows found are enough.
kit::IndexSet VNTRemoteListTableViewUpdater::indexSetForSet(const std::set<std::string>& itemIDs,
                                                            const VNTRemoteListItemArray& items) {
    kit::IndexSet rows;
    for (const auto& itemID : itemIDs) {
        if (const auto row = VNTRemoteListItem::indexOfRemoteListItemWithID(items, itemID)) {
            rows.addIndex(*row);
        }
    }
    return rows;
}
