#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Error.h"
#include "Framework/RemoteList/VNTRemoteListStorage.h"
#include "Framework/RemoteList/VNTRemoteListStorageAdapterChain.h"

// The working model of a list's items. List operations hand themselves to it on every
// state change; by the operation's name and status it changes its model (every item, the
// IDs uploading, whose upload failed and being removed, and the items being updated) and
// writes the resulting list into the list's storage pipeline, then passes the operation on.
//
// Loads and item operations may overlap: a load's answer keeps the rows of uploads in
// flight and of failed uploads after the server's items, keeps an update in flight shown
// over the server's older copy, and an upload that finds its server item already listed by
// a load drops its temporary row instead of adding the item twice. An upload that succeeds
// while a load runs keeps its item through that load's answer, which the server may have
// given before the upload ended. An upload's row is found by its ID, so that an updated copy
// of a temporary item is replaced, dropped or kept like the temporary item itself. Main
// thread only.
class VNTRemoteListOperationsAdapter : public VNTRemoteListStorageAdapterChain {
public:
    using Item = kit::Ref<VNTRemoteListItem>;

    static kit::Ref<VNTRemoteListOperationsAdapter> newWithStorage(kit::Ref<VNTRemoteListStorage> storage,
                                                                   kit::Ref<VNTRemoteListStorageAdapterProtocol> next) {
        return makeWithStorage<VNTRemoteListOperationsAdapter>(std::move(storage), std::move(next));
    }

    void changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) override;
    void changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation) override;

    // The model changes; each writes the model unless it changed nothing. A load's items
    // given here count as the server's list at this moment.
    void itemsLoaded(const VNTRemoteListItems& loaded);
    // Items known from an earlier load elsewhere (a shared storage) go in front of the model's
    // own, without counting as loaded; the next delivery of a load replaces them.
    void itemsCached(const VNTRemoteListItemArray& cached);
    void itemUploadStarted(const Item& item);
    void itemUploadSuccess(const Item& serverItem, const Item& temporaryItem);
    void itemUploadFailure(const Item& item, const kit::Ref<kit::Error>& error);
    void itemUploadDiscard(const Item& item);
    // Inserts at an index of the shown list; i = 0 puts the item first, i = the number of
    // shown items last, any other i just before the item shown at i.
    virtual void itemInsert(const Item& item, std::size_t index);
    void itemUpdateStarted(const Item& newItem);
    // The new item is shown already; the update is only no longer in flight.
    void itemUpdateSuccess(const Item& newItem);
    void itemUpdateDiscard(const Item& initialItem);
    void itemRemoveStartedWithID(const std::string& itemID);
    void itemRemoveSuccessWithID(const std::string& itemID);
    void itemRemoveDiscardWithID(const std::string& itemID);
    // Writes every item but those being removed to the storage.
    void _updateItems();

    bool isRemovingItemWithID(const std::string& itemID) const;

    // The list in shown order: the storage's items.
    VNTRemoteListItems items() const;
    // A load has delivered items at least once.
    bool itemsLoaded() const { return itemsLoaded_.load(); }
    // A load is queued or running.
    bool itemsLoading() const { return itemsLoading_.load(); }
    // The last load brought the server's whole list and no load runs since: an item that is
    // not among the items is not on the server.
    bool itemsLoadedCompletely() const { return itemsLoadedCompletely_.load(); }
    void setItemsLoading(bool loading) { itemsLoading_ = loading; }

    kit::Ref<VNTRemoteListStorage> storage() const;
    void setStorage(kit::Ref<VNTRemoteListStorage> storage);
    VNTRemoteListItemArray itemsAll() const;
    // The last list written.
    VNTRemoteListItems itemsInternal() const;
    std::vector<std::string> itemsUploadingIDs() const;
    std::vector<std::string> itemsUploadFailedIDs() const;
    std::set<std::string> itemsRemovingIDs() const;

protected:
    template <class Adapter>
    static kit::Ref<Adapter> makeWithStorage(kit::Ref<VNTRemoteListStorage> storage,
                                             kit::Ref<VNTRemoteListStorageAdapterProtocol> next) {
        auto adapter = makeWithNextAdapter<Adapter>(std::move(next));
        adapter->setStorage(std::move(storage));
        return adapter;
    }
    std::size_t shownCount() const;

private:
    void _changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation);
    void _changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation);
    // The items of the load with that number in the order loads started; none for a list
    // that is the server's at this moment.
    void itemsLoaded(const VNTRemoteListItems& loaded, std::optional<std::uint64_t> loadNumber);
    // The number of a load in the order loads started, given at its first event.
    std::uint64_t loadNumber(const kit::Ref<VNTRemoteListItemsOperation>& load);

    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteListStorage> storage_;
    VNTRemoteListItemArray itemsAll_;
    VNTRemoteListItems itemsInternal_;
    std::vector<std::string> uploadingIDs_;
    std::vector<std::string> uploadFailedIDs_;
    std::set<std::string> removingIDs_;
    // The new item of each update in flight, by ID.
    std::map<std::string, Item> updating_;
    // The loads that may still deliver (a load repeats its end when it completes), each with
    // its number in the order loads started.
    std::vector<std::pair<kit::WeakRef<VNTRemoteListItemsOperation>, std::uint64_t>> loads_;
    std::uint64_t loadsStarted_ = 0;
    // The IDs of the server items of uploads that succeeded while loads ran, each with the
    // number of loads started by then: a load with a number up to that one may answer with
    // the server's list from before the upload.
    std::vector<std::pair<std::string, std::uint64_t>> uploadedWhileLoading_;
    std::atomic<bool> itemsLoaded_{false};
    std::atomic<bool> itemsLoading_{false};
    std::atomic<bool> itemsLoadedCompletely_{false};
};
