#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "appkit/Event.h"
#include "appkit/IndexSet.h"
#include "appkit/MenuItem.h"
#include "appkit/TableRowView.h"
#include "appkit/TableView.h"
#include "appkit/TableViewDataSource.h"
#include "appkit/TableViewDelegate.h"
#include "foundation/URL.h"
#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "Framework/RemoteList/VNTRemoteListCellPresenter.h"
#include "Framework/RemoteList/VNTRemoteListDiffUpdater.h"
#include "Framework/RemoteList/VNTRemoteListFilter.h"
#include "Framework/RemoteList/VNTRemoteListItemOperation.h"
#include "Framework/RemoteList/VNTRemoteListLoadBaseOperation.h"
#include "Framework/RemoteList/VNTRemoteListOperationsAdapter.h"
#include "Framework/RemoteList/VNTRemoteListRemoveOperation.h"
#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"
#include "Framework/RemoteList/VNTRemoteListStorageExternalAdapterProtocol.h"
#include "Framework/RemoteList/VNTRemoteListStorageImpl.h"
#include "Framework/RemoteList/VNTRemoteListStorageItemsObserver.h"
#include "Framework/RemoteList/VNTRemoteListStorageItemsStorage.h"
#include "Framework/RemoteList/VNTRemoteListStorageProxy.h"
#include "Framework/RemoteList/VNTRemoteListStorageState.h"
#include "Framework/RemoteList/VNTRemoteListStorageSwitch.h"
#include "Framework/RemoteList/VNTRemoteListTableViewUpdater.h"
#include "Framework/RemoteList/VNTRemoteListUpdateOperation.h"
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"
#include "Utilities/VNTOperationQueue.h"

// The controller of one server list shown in one table: it builds the list's storage
// pipeline and its adapters, serves the table its rows and fills the row cells, and runs
// copies of its prototype operations on its queue to load the list, upload files into it,
// update and remove items. Rows are addressed by what the table shows (a filter's
// selection, when one is set). Lists of the concrete kinds derive from it; a shared storage
// uses one without a table to load itself. Main thread only.
//
// The pipeline, where an arrow points to the next stage:
//   storage = switch [mainStorage, initialItemsStorage (the model as the adapter writes it)]
//   mainStorage (reversing when itemsReversed) -> switch [allItemsObserver, visibleItemsObserver]
//   allItemsObserver -> allItemsStorage
//   visibleItemsObserver -> filterProxy (through the filter when set) -> tableViewUpdater
//       -> visibleItemsStorage; the filter writes to tableViewDiffUpdater -> tableViewUpdater
//   storageAdapter = the cache when attached -> operationsAdapter (writes storage) -> storageState
class VNTRemoteList : public kit::Object,
                      public VNTRemoteListCellPresenter,
                      public kit::TableViewDataSource,
                      public kit::TableViewDelegate {
public:
    using Item = kit::Ref<VNTRemoteListItem>;
    using ItemsChanged = std::function<void(const VNTRemoteListItems& previous, const VNTRemoteListItems& items)>;

    // Items reversed, a new root registry, then the pipeline.
    void postInit() override;
    // Forgets the registries of the root and the prototypes, which hold the operations that
    // hold them.
    ~VNTRemoteList() override;

    // Builds the pipeline anew, empty; the table, the filter and an attached cache are
    // connected to the new stages.
    void rebuildStorage();

    // ---- configuration ----
    bool itemsReversed() const { return itemsReversed_; }
    // Rebuilds when the value changes.
    void setItemsReversed(bool reversed);
    kit::Ref<kit::TableView> tableView() const { return tableView_.lock(); }
    // Becomes the table's delegate and data source where it has none; held weakly.
    void setTableView(const kit::Ref<kit::TableView>& table);
    kit::Ref<kit::View> itemsView() const { return itemsView_.lock(); }
    void setItemsView(const kit::Ref<kit::View>& view) { itemsView_ = view; }
    kit::Ref<kit::View> noItemsView() const { return noItemsView_.lock(); }
    void setNoItemsView(const kit::Ref<kit::View>& view) { noItemsView_ = view; }
    kit::Ref<kit::TableRowView> tableRow() const { return tableRow_; }
    void setTableRow(kit::Ref<kit::TableRowView> row) { tableRow_ = std::move(row); }
    kit::Ref<VNTOperationQueue> operationQueue() const { return operationQueue_; }
    void setOperationQueue(kit::Ref<VNTOperationQueue> queue) { operationQueue_ = std::move(queue); }
    kit::Ref<VNTRemoteListFilter> filter() const { return filter_; }
    // Connects the filter to the all-items stage and the diff updater and shows its
    // selection at once; none shows every item.
    void setFilter(kit::Ref<VNTRemoteListFilter> filter);
    bool autohideTools() const { return autohideTools_; }
    void setAutohideTools(bool autohide) { autohideTools_ = autohide; }
    ItemsChanged itemsChanged() const { return itemsChanged_; }
    // Called after every change of the visible items.
    void setItemsChanged(ItemsChanged block) { itemsChanged_ = std::move(block); }

    // Prototypes; each becomes a prototype (setupAsRoot), the item ones under the root.
    kit::Ref<VNTRemoteListLoadBaseOperation> loadOperation() const { return loadOperation_; }
    void setLoadOperation(kit::Ref<VNTRemoteListLoadBaseOperation> prototype);
    kit::Ref<VNTRemoteListUploadOperation> uploadOperation() const { return uploadOperation_; }
    void setUploadOperation(kit::Ref<VNTRemoteListUploadOperation> prototype);
    kit::Ref<VNTRemoteListUpdateOperation> updateOperation() const { return updateOperation_; }
    void setUpdateOperation(kit::Ref<VNTRemoteListUpdateOperation> prototype);
    kit::Ref<VNTRemoteListRemoveOperation> removeOperation() const { return removeOperation_; }
    void setRemoveOperation(kit::Ref<VNTRemoteListRemoveOperation> prototype);

    // Attaches a shared storage through the cache adapter, which then comes first in the
    // adapter chain. The shared storage is held weakly (it holds a list of its own).
    void setCache(kit::Ref<VNTRemoteListStorageExternalAdapterProtocol> cache,
                  const kit::Ref<VNTRemoteListSharedStorage>& sharedStorage);
    void setCacheWithStorage(const kit::Ref<VNTRemoteListSharedStorage>& sharedStorage);
    kit::Ref<VNTRemoteListStorageExternalAdapterProtocol> cache() const { return cache_; }
    kit::Ref<VNTRemoteListSharedStorage> cacheStorage() const { return cacheStorage_.lock(); }

    // ---- entry points ----
    // Loads the list: a reload (only the whole list) when it has items already or its
    // shared storage has.
    void load();
    // Uploads the file; answers the new row's temporary item, none without an upload
    // prototype (or when the prototype's setupAPI makes no item).
    Item uploadFileAtURL(const kit::URL& url);
    std::vector<Item> uploadFilesAtURLs(const std::vector<kit::URL>& urls);
    // Shows the new item while the update runs; the old one comes back when it fails.
    void updateItem(const Item& item, const Item& newItem);
    // Removes the item; an item whose upload runs or failed has that upload cancelled
    // instead, which drops the row without asking the server. Nothing happens for an item
    // not in the list or whose removal is queued.
    void removeItem(const Item& item);
    void cancelUploadItem(const Item& item);
    void cancelUploadItemForCell(const kit::Ref<kit::View>& cell);
    // Inserts at an index of the shown list without asking the server.
    // Appending goes through it, so a list kind may refuse an item here.
    virtual void insertItemAtIndex(const Item& item, std::size_t index);
    void appendItem(const Item& item);
    void appendItems(const std::vector<Item>& items);
    // Removes those of the items that are in the list.
    void removeItems(const std::vector<Item>& items);
    void removeItemsIfNeeded(const std::vector<Item>& items) { removeItems(items); }
    // Rows are indexes of the shown rows.
    void removeItemAtIndex(long row);
    // Highest row first, so that the lower rows stay where they are.
    void removeItemsAtIndexes(const kit::IndexSet& rows);
    void removeItemForView(const kit::Ref<kit::View>& view);
    // Removes the selected rows, then selects the next row 0.35 s later.
    void removeSelectedItemsAndSelectNext();

    // ---- look-ups ----
    Item remoteItemForSender(const kit::Ref<kit::Object>& sender) const;
    Item remoteItemForMenuItem(const kit::Ref<kit::MenuItem>& menuItem) const;
    Item remoteItemForView(const kit::Ref<kit::View>& view) const;
    Item remoteItemAtIndex(long row) const;
    Item remoteItemForMouseEvent(const kit::Ref<kit::Event>& event) const;

    // ---- cells and table ----
    kit::Ref<VNTRemoteListCell> createCellForRemoteListItem(const Item& item);
    // The row's error (the item's last failed operation of any kind), its running upload's
    // progress, name, size and tooltip; concrete lists call this first and add their own.
    void updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) override;
    long numberOfRowsInTableView(const kit::Ref<kit::TableView>& table) override;
    kit::Ref<kit::View> tableViewViewForTableColumn(const kit::Ref<kit::TableView>& table,
                                                    const kit::Ref<kit::TableColumn>& column, long row) override;
    kit::Ref<kit::TableRowView> tableViewRowViewForRow(const kit::Ref<kit::TableView>& table, long row) override;
    void itemsChangedFrom(const VNTRemoteListItems& previous, const VNTRemoteListItems& items);
    void _updateStatusViews(const VNTRemoteListItems& items);

    // ---- actions ----
    void cancelUploadAction(const kit::Ref<kit::Object>& sender);
    void deleteItemForMenuItemTag(const kit::Ref<kit::MenuItem>& menuItem);

    // ---- state ----
    VNTRemoteListItems allItems() const;
    VNTRemoteListItems visibleItems() const;
    bool itemsLoaded() const;
    bool itemsLoading() const;
    // The last load brought the server's whole list and no load runs since.
    bool itemsLoadedCompletely() const;
    std::vector<kit::Ref<VNTRemoteListItemOperation>> uploadOperations() const;
    // The item's upload into this list is queued, running or failed: the item is a local
    // placeholder, not yet a file on the server.
    bool hasUploadPendingForItem(const Item& item) const;

    // ---- pipeline ----
    kit::Ref<VNTRemoteListItemOperation> itemOperation() const { return itemOperation_; }
    kit::Ref<VNTRemoteListStorageSwitch> storage() const { return storage_; }
    kit::Ref<VNTRemoteListStorageChain> mainStorage() const { return mainStorage_; }
    kit::Ref<VNTRemoteListStorageItemsObserver> allItemsObserver() const { return allItemsObserver_; }
    kit::Ref<VNTRemoteListStorageItemsStorage> allItemsStorage() const { return allItemsStorage_; }
    kit::Ref<VNTRemoteListStorageItemsObserver> visibleItemsObserver() const { return visibleItemsObserver_; }
    kit::Ref<VNTRemoteListStorageProxy> filterProxy() const { return filterProxy_; }
    kit::Ref<VNTRemoteListTableViewUpdater> tableViewUpdater() const { return tableViewUpdater_; }
    kit::Ref<VNTRemoteListStorageItemsStorage> visibleItemsStorage() const { return visibleItemsStorage_; }
    kit::Ref<VNTRemoteListDiffUpdater> tableViewDiffUpdater() const { return tableViewDiffUpdater_; }
    kit::Ref<VNTRemoteListStorageImpl> initialItemsStorage() const { return initialItemsStorage_; }
    kit::Ref<VNTRemoteListOperationsAdapter> operationsAdapter() const { return operationsAdapter_; }
    kit::Ref<VNTRemoteListStorageState> storageState() const { return storageState_; }
    kit::Ref<VNTRemoteListStorageAdapterProtocol> storageAdapter() const { return storageAdapter_; }

protected:
    // Fills in the operation's updater, adapter and storage where unset, then queues it.
    void enqueueOperation(const kit::Ref<VNTRemoteListOperation>& operation);
    void enqueueItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation);
    void enqueueLoadOperation(const kit::Ref<VNTRemoteListLoadBaseOperation>& operation);
    void enqueueUploadOperation(const kit::Ref<VNTRemoteListUploadOperation>& operation);
    void enqueueUpdateOperation(const kit::Ref<VNTRemoteListUpdateOperation>& operation);
    void enqueueRemoveOperation(const kit::Ref<VNTRemoteListRemoveOperation>& operation);

private:
    void installCache();

    bool itemsReversed_ = true;
    bool autohideTools_ = false;
    kit::WeakRef<kit::TableView> tableView_;
    kit::WeakRef<kit::View> itemsView_;
    kit::WeakRef<kit::View> noItemsView_;
    kit::Ref<kit::TableRowView> tableRow_;
    kit::Ref<VNTOperationQueue> operationQueue_;
    kit::Ref<VNTRemoteListLoadBaseOperation> loadOperation_;
    kit::Ref<VNTRemoteListUploadOperation> uploadOperation_;
    kit::Ref<VNTRemoteListUpdateOperation> updateOperation_;
    kit::Ref<VNTRemoteListRemoveOperation> removeOperation_;
    kit::Ref<VNTRemoteListFilter> filter_;
    ItemsChanged itemsChanged_;

    kit::Ref<VNTRemoteListItemOperation> itemOperation_;
    kit::Ref<VNTRemoteListStorageSwitch> storage_;
    kit::Ref<VNTRemoteListStorageChain> mainStorage_;
    kit::Ref<VNTRemoteListStorageItemsObserver> allItemsObserver_;
    kit::Ref<VNTRemoteListStorageItemsStorage> allItemsStorage_;
    kit::Ref<VNTRemoteListStorageItemsObserver> visibleItemsObserver_;
    kit::Ref<VNTRemoteListStorageProxy> filterProxy_;
    kit::Ref<VNTRemoteListTableViewUpdater> tableViewUpdater_;
    kit::Ref<VNTRemoteListStorageItemsStorage> visibleItemsStorage_;
    kit::Ref<VNTRemoteListDiffUpdater> tableViewDiffUpdater_;
    kit::Ref<VNTRemoteListStorageImpl> initialItemsStorage_;
    kit::Ref<VNTRemoteListOperationsAdapter> operationsAdapter_;
    kit::Ref<VNTRemoteListStorageState> storageState_;
    kit::Ref<VNTRemoteListStorageAdapterProtocol> storageAdapter_;
    kit::Ref<VNTRemoteListStorageExternalAdapterProtocol> cache_;
    kit::WeakRef<VNTRemoteListSharedStorage> cacheStorage_;
};
