/*
 * Keeps a list of remote items in step with a table view and with queued load, upload, update and
 * remove operations. Changes enter at storage_, pass the optional reversal and split into two
 * branches: one keeps all items, the other leads through the filter to the table updater and the
 * store of visible rows. Public calls copy a prototype operation, fill it in and enqueue it with
 * the list's stages attached. Row numbers refer to the visible store. postInit has to run first,
 * since it builds the stages that the other methods use without a check.
 */
#include "Framework/RemoteList/VNTRemoteList.h"

#include <algorithm>

#include "appkit/UTF16.h"
#include "foundation/DispatchQueue.h"
#include "Framework/RemoteList/VNTRemoteListOperationsAdapterReversed.h"
#include "Framework/RemoteList/VNTRemoteListStorageCache.h"
#include "Framework/RemoteList/VNTRemoteListStorageReverseItems.h"
#include "Framework/RemoteList/VNTStringToken+RemoteList.h"
#include "Framework/VNTDockBadgeTag.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "Utilities/ui/NSIndexSet+VantoraUtils.h"
#include "Utilities/ui/NSTableView+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils_TableView.h"
#include "Utilities/ui/VNTTableRowView.h"

namespace {

// Names longer than this many characters also show as the row's tooltip.
constexpr std::size_t kTooltipNameLength = 30;
// The pause before the row after a removal is selected.
constexpr double kSelectNextDelay = 0.35;

// A missing stage and a stage without items yet both read as an empty list. Code that must tell
// "not loaded" from "loaded but empty" uses the optional from items() instead, as
// _updateStatusViews does.
VNTRemoteListItemArray itemsOf(const kit::Ref<VNTRemoteListStorage>& stage) {
    return stage ? stage->items().value_or(VNTRemoteListItemArray{}) : VNTRemoteListItemArray{};
}

}  // namespace

void VNTRemoteList::postInit() {
    kit::Object::postInit();
    // Both members are set before rebuildStorage, which reads the flag to choose its stages; the
    // item operation becomes the shared ancestor of the prototypes installed later.
    itemsReversed_ = true;
    itemOperation_ = kit::make<VNTRemoteListItemOperation>();
    rebuildStorage();
}

VNTRemoteList::~VNTRemoteList() {
    if (itemOperation_) {
        itemOperation_->clearRegistries();
    }
    // Each of these was set up as a root of its own besides being linked to itemOperation_, so
    // each is cleared separately. The explicit conversions give the braced list one element type.
    for (const kit::Ref<VNTRemoteListItemOperation>& prototype :
         {kit::Ref<VNTRemoteListItemOperation>(uploadOperation_),
          kit::Ref<VNTRemoteListItemOperation>(updateOperation_),
          kit::Ref<VNTRemoteListItemOperation>(removeOperation_)}) {
        if (prototype) {
            prototype->clearRegistries();
        }
    }
}

// Builds the chain from its last stage to its first, because each stage takes its successor when
// it is made. The items of the old stages are not carried over here.
void VNTRemoteList::rebuildStorage() {
    allItemsStorage_ = VNTRemoteListStorageItemsStorage::newStorageWithNext(nullptr);
    allItemsObserver_ = VNTRemoteListStorageItemsObserver::newStorageWithNext(allItemsStorage_);
    visibleItemsStorage_ = VNTRemoteListStorageItemsStorage::newStorageWithNext(nullptr);
    tableViewUpdater_ = VNTRemoteListTableViewUpdater::newStorageWithNext(visibleItemsStorage_);
    // The proxy starts without a filter; setFilter can later swap one in or out without rebuilding
    // the stages around it.
    filterProxy_ = VNTRemoteListStorageProxy::storageProxy(nullptr, tableViewUpdater_);
    visibleItemsObserver_ = VNTRemoteListStorageItemsObserver::newStorageWithNext(filterProxy_);
    tableViewDiffUpdater_ = VNTRemoteListDiffUpdater::newWithTableViewUpdater(tableViewUpdater_);
    // The split lies behind the reversal stage, so all items and visible items share one order.
    auto branches = VNTRemoteListStorageSwitch::newSwitch({allItemsObserver_, visibleItemsObserver_});
    if (itemsReversed_) {
        mainStorage_ = VNTRemoteListStorageReverseItems::newStorageWithNext(branches);
    } else {
        mainStorage_ = VNTRemoteListStorageChain::newStorageWithNext(branches);
    }
    // This store stands beside mainStorage_, ahead of the reversal, so it sees items in the order
    // in which they enter storage_.
    initialItemsStorage_ = kit::make<VNTRemoteListStorageImpl>();
    storage_ = VNTRemoteListStorageSwitch::newSwitch({mainStorage_, initialItemsStorage_});
    storageState_ = kit::make<VNTRemoteListStorageState>();
    // The adapter must follow the same flag as the stage chosen above; changing one without the
    // other would make positions disagree.
    if (itemsReversed_) {
        operationsAdapter_ = VNTRemoteListOperationsAdapterReversed::newWithStorage(storage_, storageState_);
    } else {
        operationsAdapter_ = VNTRemoteListOperationsAdapter::newWithStorage(storage_, storageState_);
    }
    storageAdapter_ = operationsAdapter_;
    // The list owns the observer and the observer owns the callback, so a strong capture would
    // form a cycle and the list would never be destroyed.
    kit::WeakRef<VNTRemoteList> weakSelf = sharedAs<VNTRemoteList>();
    visibleItemsObserver_->setItemsChanged(
        [weakSelf](const VNTRemoteListItems& previous, const VNTRemoteListItems& items) {
            if (auto self = weakSelf.lock()) {
                self->itemsChangedFrom(previous, items);
            }
        });

    // What was connected to the old stages is connected to the new ones.
    if (auto table = tableView()) {
        // The table is reloaded because the rows it shows came from the old stages.
        tableViewUpdater_->setTableView(table);
        table->reloadData();
    }
    // Setting the same filter again links it to the new diff updater and the new store of all
    // items.
    if (filter_) {
        setFilter(filter_);
    }
    // Comes last: it hands the stages built above to the cache and may replace the storageAdapter_
    // chosen before.
    installCache();
}

void VNTRemoteList::setItemsReversed(bool reversed) {
    // An unchanged value must not get through, since a rebuild would discard the loaded items for
    // nothing.
    if (reversed == itemsReversed_) {
        return;
    }
    itemsReversed_ = reversed;
    rebuildStorage();
}

void VNTRemoteList::setTableView(const kit::Ref<kit::TableView>& table) {
    if (table) {
        auto self = sharedAs<VNTRemoteList>();
        // A delegate or data source that is already set stays, so an owner that wants to handle
        // the table itself sets its own before this call. A null table skips this step and is
        // passed on to the updater.
        if (!table->delegate()) {
            table->setDelegate(self);
        }
        if (!table->dataSource()) {
            table->setDataSource(self);
        }
    }
    tableView_ = table;
    tableViewUpdater_->setTableView(table);
}

void VNTRemoteList::setFilter(kit::Ref<VNTRemoteListFilter> filter) {
    if (filter) {
        // The filter is fully linked before the proxy receives it. Its output goes to the diff
        // updater, which works on the same table updater as the unfiltered path, so both end in
        // the same visible store. A null filter empties the proxy.
        filter->setNext(tableViewDiffUpdater_);
        filter->setAllItemsStorage(allItemsStorage_);
    }
    filter_ = filter;
    filterProxy_->setProxy(std::move(filter));
}

void VNTRemoteList::setLoadOperation(kit::Ref<VNTRemoteListLoadBaseOperation> prototype) {
    // The stored object is a template: load() enqueues copies of it and leaves the original in
    // place.
    if (prototype) {
        prototype->setupAsRoot();
    }
    loadOperation_ = std::move(prototype);
}

namespace {

template <class Prototype>
void installItemPrototype(kit::Ref<Prototype>& slot, kit::Ref<Prototype> prototype,
                          const kit::Ref<VNTRemoteListItemOperation>& root) {
    // The link to the shared root is what lets itemOperation_ answer for uploads, updates and
    // removals together, as updateCell and hasUploadPendingForItem need. A null prototype turns
    // that kind of operation off, since the entry points return early without one.
    if (prototype) {
        prototype->setupAsRoot();
        prototype->setAncestor(root);
    }
    slot = std::move(prototype);
}

}  // namespace

void VNTRemoteList::setUploadOperation(kit::Ref<VNTRemoteListUploadOperation> prototype) {
    installItemPrototype(uploadOperation_, std::move(prototype), itemOperation_);
}

void VNTRemoteList::setUpdateOperation(kit::Ref<VNTRemoteListUpdateOperation> prototype) {
    installItemPrototype(updateOperation_, std::move(prototype), itemOperation_);
}

void VNTRemoteList::setRemoveOperation(kit::Ref<VNTRemoteListRemoveOperation> prototype) {
    installItemPrototype(removeOperation_, std::move(prototype), itemOperation_);
}

void VNTRemoteList::setCache(kit::Ref<VNTRemoteListStorageExternalAdapterProtocol> cache,
                             const kit::Ref<VNTRemoteListSharedStorage>& sharedStorage) {
    // Both members are stored before installCache, which reads them.
    cache_ = std::move(cache);
    cacheStorage_ = sharedStorage;
    installCache();
}

void VNTRemoteList::setCacheWithStorage(const kit::Ref<VNTRemoteListSharedStorage>& sharedStorage) {
    setCache(kit::make<VNTRemoteListStorageCache>(), sharedStorage);
}

// Decides what later operations write to: the plain operations adapter, or the cache placed in
// front of it. Setting a null cache therefore restores the plain path. It runs again after each
// rebuild because the cache is given the stages themselves.
void VNTRemoteList::installCache() {
    if (!cache_) {
        storageAdapter_ = operationsAdapter_;
        return;
    }
    cache_->install(cacheStorage(), initialItemsStorage_, mainStorage_, tableViewUpdater_, operationsAdapter_);
    storageAdapter_ = cache_;
}

// ---- entry points ----

void VNTRemoteList::load() {
    if (!loadOperation_) {
        return;
    }
    auto shared = cacheStorage();
    // Counts as a reload when items are loaded or the shared storage holds at least one. With
    // nothing loaded and an empty shared list it is a first load.
    const bool reload = itemsLoaded() || (shared && shared->items() && !shared->items()->empty());
    auto copy = std::dynamic_pointer_cast<VNTRemoteListLoadBaseOperation>(reload ? loadOperation_->copyForReload()
                                                                                 : loadOperation_->copy());
    if (!copy) {
        return;
    }
    copy->setupAPI();
    enqueueLoadOperation(copy);
    _updateStatusViews(allItems());
}

void VNTRemoteList::enqueueLoadOperation(const kit::Ref<VNTRemoteListLoadBaseOperation>& operation) {
    // A message set by the caller wins. The test below is narrower than the one in load(): without
    // a cache, a second load is a copy made for reload but still gets the load message.
    if (!operation->message()) {
        const bool reloading = cache_ && itemsLoaded();
        operation->setMessage(reloading ? operation->reloadMessage() : operation->loadMessage());
    }
    enqueueOperation(operation);
}

void VNTRemoteList::enqueueOperation(const kit::Ref<VNTRemoteListOperation>& operation) {
    if (!operation) {
        return;
    }
    // Only gaps are filled, so a caller can preset its own ui, adapter or storage. This happens
    // before queuing because the operation may start as soon as it is added; without a queue it is
    // prepared but not started.
    if (!operation->ui()) {
        operation->setUi(tableViewUpdater_);
    }
    if (!operation->adapter()) {
        operation->setAdapter(storageAdapter_);
    }
    if (!operation->storage()) {
        operation->setStorage(storage_);
    }
    if (operationQueue_) {
        operationQueue_->addOperation(operation);
    }
}

void VNTRemoteList::enqueueItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) {
    enqueueOperation(operation);
}

VNTRemoteList::Item VNTRemoteList::uploadFileAtURL(const kit::URL& url) {
    if (!uploadOperation_) {
        return nullptr;
    }
    auto copy = std::dynamic_pointer_cast<VNTRemoteListUploadOperation>(uploadOperation_->copy());
    if (!copy) {
        return nullptr;
    }
    // The file goes in before setupAPI, and the item is checked after it, since the row for the
    // upload comes from the operation and not from the caller.
    copy->setLocalURL(url);
    copy->setupAPI();
    if (!copy->item()) {
        return nullptr;  // no row to show the upload in
    }
    enqueueUploadOperation(copy);
    return copy->item();
}

void VNTRemoteList::enqueueUploadOperation(const kit::Ref<VNTRemoteListUploadOperation>& operation) {
    // Without a preset message the operation must already have an item, whose name goes into the
    // text; uploadFileAtURL makes sure of that.
    if (!operation->message()) {
        operation->setMessage(RemoteList::remoteListUploadTokenForFileName(operation->item()->remoteItemName()));
    }
    // A caller's own tags replace the dock badge tag rather than add to it.
    if (operation->tags().empty()) {
        operation->setTags({kVNTDockBadgeTag});
    }
    if (!operation->tableView()) {
        operation->setTableView(tableView());
    }
    enqueueItemOperation(operation);
}

std::vector<VNTRemoteList::Item> VNTRemoteList::uploadFilesAtURLs(const std::vector<kit::URL>& urls) {
    std::vector<Item> items;
    for (const auto& url : urls) {
        // Files without an item are left out, so positions need not match: if the second of three
        // files yields none, result 1 belongs to the third file.
        if (auto item = uploadFileAtURL(url)) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

void VNTRemoteList::updateItem(const Item& item, const Item& newItem) {
    if (!updateOperation_ || !item || !newItem) {
        return;
    }
    auto copy = std::dynamic_pointer_cast<VNTRemoteListUpdateOperation>(updateOperation_->copy());
    if (!copy) {
        return;
    }
    // The operation carries both versions, the new one as its item and the old one as its initial
    // item, and both are in place before setupAPI.
    copy->setItem(newItem);
    copy->setInitialItem(item);
    copy->setupAPI();
    enqueueUpdateOperation(copy);
}

void VNTRemoteList::enqueueUpdateOperation(const kit::Ref<VNTRemoteListUpdateOperation>& operation) {
    // The message names the item as it was before the change, so a rename is announced under the
    // old name.
    if (!operation->message()) {
        operation->setMessage(RemoteList::remoteListUpdateTokenForFileName(operation->initialItem()->remoteItemName()));
    }
    enqueueItemOperation(operation);
}

void VNTRemoteList::removeItem(const Item& item) {
    if (!removeOperation_ || !item) {
        return;
    }
    auto copy = std::dynamic_pointer_cast<VNTRemoteListRemoveOperation>(removeOperation_->copy());
    if (!copy) {
        return;
    }
    copy->setItem(item);
    copy->setupAPI();
    enqueueRemoveOperation(copy);
}

void VNTRemoteList::enqueueRemoveOperation(const kit::Ref<VNTRemoteListRemoveOperation>& operation) {
    const auto item = operation->item();
    // A second removal of an item that is already being removed, or of one no longer in the list,
    // is ignored; membership is decided by ID. The operation's item and removeOperation_ must be
    // set, as removeItem ensures.
    if (removeOperation_->isQueuedOperationForItem(item) ||
        !VNTRemoteListItem::containsRemoteListItemWithID(itemsOf(storage_), item->remoteItemID())) {
        return;
    }
    // An upload that is still queued or has failed is cancelled instead of sending a removal. The
    // queued one is looked up first, so it is the one cancelled when an earlier attempt for the
    // same item has failed as well.
    if (uploadOperation_) {
        if (uploadOperation_->isQueuedOperationForItem(item)) {
            cancelUploadItem(item);  // the cancellation drops the row
            return;
        }
        if (auto failed = uploadOperation_->lastFailedOperationForItem(item)) {
            failed->cancel();
            return;
        }
    }
    if (!operation->message()) {
        operation->setMessage(RemoteList::remoteListRemoveTokenForFileName(item->remoteItemName()));
    }
    enqueueItemOperation(operation);
}

void VNTRemoteList::cancelUploadItem(const Item& item) {
    if (!uploadOperation_) {
        return;
    }
    if (auto upload = uploadOperation_->lastQueuedOperationForItem(item)) {
        upload->cancel();
    }
}

void VNTRemoteList::cancelUploadItemForCell(const kit::Ref<kit::View>& cell) {
    if (auto item = remoteItemForView(cell)) {
        cancelUploadItem(item);
    }
}

void VNTRemoteList::insertItemAtIndex(const Item& item, std::size_t index) {
    if (!item) {
        return;
    }
    // The updater is told of the item before the insertion travels through the stages to it. The
    // insertion uses operationsAdapter_ directly, even when a cache is installed as
    // storageAdapter_.
    tableViewUpdater_->needsInsert(item);
    operationsAdapter_->itemInsert(item, index);
}

// The position comes from all items, not from the visible ones: with five items of which a filter
// shows two, the index passed is 5.
void VNTRemoteList::appendItem(const Item& item) { insertItemAtIndex(item, itemsOf(allItemsStorage_).size()); }

void VNTRemoteList::appendItems(const std::vector<Item>& items) {
    // The size is read anew for each item, so the given order is kept.
    for (const auto& item : items) {
        appendItem(item);
    }
}

void VNTRemoteList::removeItems(const std::vector<Item>& items) {
    // A snapshot: cancelling an upload can drop a row during the loop below, and the indexes must
    // keep naming the same items.
    const auto all = itemsOf(allItemsStorage_);
    std::vector<std::size_t> indexes;
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        // Matching by ID lets the caller pass another instance of a listed item; items not in the
        // list are skipped.
        if (auto index = VNTRemoteListItem::indexOfRemoteListItemWithID(all, item->remoteItemID())) {
            indexes.push_back(*index);
        }
    }
    // By item rather than by row: the rows shown may be a filter's selection.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    // unique() removes only neighbours, which the sort has brought together: 1, 4, 1 becomes 4, 1,
    // 1 and then 4, 1.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (auto index : indexes) {
        removeItem(all[index]);
    }
}

void VNTRemoteList::removeItemAtIndex(long row) {
    if (auto item = remoteItemAtIndex(row)) {
        removeItem(item);
    }
}

void VNTRemoteList::removeItemsAtIndexes(const kit::IndexSet& rows) {
    // Works from the highest row down, because a removal may shift the rows below it. For rows 1
    // and 3, taking 3 first leaves row 1 in place; the other way round, 3 could by then name a
    // different item.
    std::vector<std::size_t> indexes(rows.begin(), rows.end());
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        removeItemAtIndex(long(*it));
    }
}

void VNTRemoteList::removeItemForView(const kit::Ref<kit::View>& view) {
    if (auto item = remoteItemForView(view)) {
        removeItem(item);
    }
}

void VNTRemoteList::removeSelectedItemsAndSelectNext() {
    auto table = tableView();
    if (!table) {
        return;
    }
    const auto selected = table->selectedRowIndexes();
    // Worked out before anything is removed, from the selection and the visible row count as they
    // still are.
    const auto next = VantoraUtils::nextForDeleteWithCount(selected, long(itemsOf(visibleItemsStorage_).size()));
    removeItemsAtIndexes(selected);
    if (!next) {
        return;
    }
    // Held weakly so that the pending selection does not keep a closed table alive.
    kit::WeakRef<kit::TableView> weakTable = table;
    const auto rows = *next;
    // The pause is spent on a global queue, but the table may only be touched on the main thread,
    // hence the second hop. It is a fixed delay, not a wait for the removals to finish.
    kit::DispatchQueue::global().after(kit::secondsF(kSelectNextDelay), [weakTable, rows] {
        kit::DispatchQueue::main().async([weakTable, rows] {
            if (auto target = weakTable.lock()) {
                target->selectRowIndexes(rows, false);
            }
        });
    });
}

// ---- look-ups ----

VNTRemoteList::Item VNTRemoteList::remoteItemForSender(const kit::Ref<kit::Object>& sender) const {
    if (auto view = std::dynamic_pointer_cast<kit::View>(sender)) {
        return remoteItemForView(view);
    }
    if (auto menuItem = std::dynamic_pointer_cast<kit::MenuItem>(sender)) {
        return remoteItemForMenuItem(menuItem);
    }
    return nullptr;
}

VNTRemoteList::Item VNTRemoteList::remoteItemForMenuItem(const kit::Ref<kit::MenuItem>& menuItem) const {
    // The tag is read as a visible row, so whoever builds the menu must store the row there; 0
    // means the first row.
    return menuItem ? remoteItemAtIndex(menuItem->tag()) : nullptr;
}

VNTRemoteList::Item VNTRemoteList::remoteItemForView(const kit::Ref<kit::View>& view) const {
    // Climbs from any view inside a row, such as a button, to its cell, so controls can pass
    // themselves as the sender.
    auto cell = VantoraUtils_TableView::ancestorCellView(view);
    if (!cell) {
        return nullptr;
    }
    return remoteItemAtIndex(VantoraUtils::rowForCell(tableView(), cell));
}

VNTRemoteList::Item VNTRemoteList::remoteItemAtIndex(long row) const {
    const auto items = itemsOf(visibleItemsStorage_);
    // The bounds check that the row look-ups share: with three visible items, rows 0 to 2 give an
    // item, while -1 and 3 give null.
    if (row < 0 || std::size_t(row) >= items.size()) {
        return nullptr;
    }
    return items[std::size_t(row)];
}

VNTRemoteList::Item VNTRemoteList::remoteItemForMouseEvent(const kit::Ref<kit::Event>& event) const {
    return remoteItemAtIndex(VantoraUtils::rowForMouseEvent(tableView(), event));
}

// ---- cells and table ----

kit::Ref<VNTRemoteListCell> VNTRemoteList::createCellForRemoteListItem(const Item& item) {
    auto table = tableView();
    if (!table) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(
        table->makeViewWithIdentifier(VNTRemoteListCellID, sharedAs<VNTRemoteList>()));
    if (!cell) {
        return nullptr;
    }
    // Called on whatever cell the table hands out, before updateCell fills it for the new item.
    cell->prepareForReuse();
    updateCell(cell, item);
    return cell;
}

void VNTRemoteList::updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) {
    if (!cell || !item) {
        return;
    }
    // Asks the shared root, so an error from any kind of item operation can appear in the row.
    cell->setPresentingError(itemOperation_->lastErrorForItem(item));
    auto upload = uploadOperation_ ? uploadOperation_->lastQueuedOperationForItem(item) : nullptr;
    // Null is set on purpose when no upload is queued, or a reused cell would keep the progress of
    // its former row.
    cell->setProgress(upload ? upload->currentProgress() : nullptr);
    // The tooltip test below counts UTF-16 units: exactly 30 gives no tooltip, while 16 emoji of
    // two units each count as 32 and do.
    const auto name = item->remoteItemName();
    if (auto title = cell->titleLabel()) {
        title->setStringValue(name);
    }
    if (auto subtitle = cell->subtitleLabel()) {
        subtitle->setStringValue(VantoraUtils::stringWithFileSize(std::int64_t(item->remoteItemSize())));
    }
    // Either prototype alone is enough to keep the tools, since they then have something to act
    // on.
    if (autohideTools_ && !updateOperation_ && !removeOperation_) {
        if (auto tools = cell->tools()) {
            tools->setHidden(true);
        }
    }
    // A reused cell must not keep the tooltip of the row it showed before.
    cell->setToolTip(kit::UTF16::fromUTF8(name).size() > kTooltipNameLength ? name : std::string());
    // Runs last, once the error, progress and texts it may depend on are in place.
    cell->updateSubviews();
}

long VNTRemoteList::numberOfRowsInTableView(const kit::Ref<kit::TableView>&) {
    // Counts the same store that remoteItemAtIndex reads, so the rows announced to the table match
    // the items it gets.
    return long(itemsOf(visibleItemsStorage_).size());
}

kit::Ref<kit::View> VNTRemoteList::tableViewViewForTableColumn(const kit::Ref<kit::TableView>&,
                                                               const kit::Ref<kit::TableColumn>&, long row) {
    auto item = remoteItemAtIndex(row);
    return item ? createCellForRemoteListItem(item) : nullptr;
}

kit::Ref<kit::TableRowView> VNTRemoteList::tableViewRowViewForRow(const kit::Ref<kit::TableView>&, long) {
    // Each row needs a view of its own, so the template is copied through an archive. Without a
    // template, or when the copy is no row view, a plain VNTTableRowView serves.
    if (tableRow_) {
        if (auto copy = std::dynamic_pointer_cast<kit::TableRowView>(VantoraUtils::archivedCopy(tableRow_))) {
            return copy;
        }
    }
    return kit::make<VNTTableRowView>();
}

void VNTRemoteList::itemsChangedFrom(const VNTRemoteListItems& previous, const VNTRemoteListItems& items) {
    // The status views change before the callback runs, so its receiver finds them up to date. The
    // observer that calls this method stands ahead of the filter proxy.
    _updateStatusViews(items);
    if (itemsChanged_) {
        itemsChanged_(previous, items);
    }
}

void VNTRemoteList::_updateStatusViews(const VNTRemoteListItems& items) {
    // Three states: no items yet hides both views, an empty list shows only noItemsView, and a
    // filled list shows only itemsView.
    if (auto view = itemsView()) {
        view->setHidden(!items || items->empty());
    }
    if (auto view = noItemsView()) {
        view->setHidden(!(items && items->empty()));
    }
}

// ---- actions ----

void VNTRemoteList::cancelUploadAction(const kit::Ref<kit::Object>& sender) {
    cancelUploadItemForCell(std::dynamic_pointer_cast<kit::View>(sender));
}

void VNTRemoteList::deleteItemForMenuItemTag(const kit::Ref<kit::MenuItem>& menuItem) {
    if (menuItem) {
        removeItemAtIndex(menuItem->tag());
    }
}

// ---- state ----

VNTRemoteListItems VNTRemoteList::allItems() const { return allItemsStorage_->items(); }

VNTRemoteListItems VNTRemoteList::visibleItems() const { return visibleItemsStorage_->items(); }

// This and the two states below are asked of the operations adapter, even while a cache stands in
// front of it.
bool VNTRemoteList::itemsLoaded() const { return operationsAdapter_->itemsLoaded(); }

bool VNTRemoteList::itemsLoading() const { return operationsAdapter_->itemsLoading(); }

bool VNTRemoteList::itemsLoadedCompletely() const { return operationsAdapter_->itemsLoadedCompletely(); }

std::vector<kit::Ref<VNTRemoteListItemOperation>> VNTRemoteList::uploadOperations() const {
    // The state object is shared with the operations adapter, and rebuildStorage replaces the two
    // together.
    return storageState_->uploadOperations();
}

bool VNTRemoteList::hasUploadPendingForItem(const Item& item) const {
    // The root registry holds every kind of item operation; only an upload makes a placeholder.
    const auto isUpload = [](const kit::Ref<VNTRemoteListItemOperation>& operation) {
        return std::dynamic_pointer_cast<VNTRemoteListUploadOperation>(operation) != nullptr;
    };
    // A failed upload still counts as pending, because its placeholder remains until the upload is
    // cancelled. A missing operation casts to null and counts as no upload.
    return itemOperation_ && (isUpload(itemOperation_->lastQueuedOperationForItem(item)) ||
                              isUpload(itemOperation_->lastFailedOperationForItem(item)));
}
