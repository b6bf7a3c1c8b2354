/*
 * Turns operation events into edits of one item array plus side records of uploads, updates,
 * removals and loads, then derives the shown list from them. The private dispatchers pick an edit
 * by name and status; an edit that alters the rows ends in _updateItems, which filters out the
 * items being removed and writes to the storage. The mutex is not recursive and _updateItems takes
 * it again, so an edit must leave its locked scope before that call. The same event may arrive
 * more than once, so edits have to tolerate repetition.
 */
#include "Framework/RemoteList/VNTRemoteListOperationsAdapter.h"

#include <algorithm>

#include "Framework/RemoteList/VNTRemoteListItemOperation.h"
#include "Framework/RemoteList/VNTRemoteListItemsOperation.h"
#include "Utilities/VNTOperation.h"

namespace {

bool isOneOf(const std::string& value, std::initializer_list<const char*> candidates) {
    return std::any_of(candidates.begin(), candidates.end(), [&](const char* candidate) { return value == candidate; });
}

void eraseID(std::vector<std::string>& ids, const std::string& itemID) {
    ids.erase(std::remove(ids.begin(), ids.end(), itemID), ids.end());
}

bool containsID(const std::vector<std::string>& ids, const std::string& itemID) {
    return std::find(ids.begin(), ids.end(), itemID) != ids.end();
}

// Null rows are skipped and every row with the ID goes, whereas replaceItemWithID changes one row
// and does nothing when the ID is not listed.
void eraseItemsWithID(VNTRemoteListItemArray& items, const std::string& itemID) {
    std::erase_if(items,
                  [&](const kit::Ref<VNTRemoteListItem>& item) { return item && item->remoteItemID() == itemID; });
}

void replaceItemWithID(VNTRemoteListItemArray& items, const kit::Ref<VNTRemoteListItem>& item) {
    if (auto index = VNTRemoteListItem::indexOfRemoteListItemWithID(items, item->remoteItemID())) {
        items[*index] = item;
    }
}

constexpr auto kWaiting = VNTOperation::kStatusWaiting;
constexpr auto kStarted = VNTOperation::kStatusStarted;
constexpr auto kSuccess = VNTOperation::kStatusSuccess;
constexpr auto kFailure = VNTOperation::kStatusFailure;
constexpr auto kDiscard = VNTOperation::kStatusDiscard;

}  // namespace

void VNTRemoteListOperationsAdapter::changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) {
    // The own model and storage are updated before the next adapter hears of the operation. An
    // operation that is null or of an unknown name changes nothing here but is still handed on.
    _changeWithItemOperation(operation);
    VNTRemoteListStorageAdapterChain::changeWithItemOperation(operation);
}

void VNTRemoteListOperationsAdapter::changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation) {
    _changeWithItemsOperation(operation);
    VNTRemoteListStorageAdapterChain::changeWithItemsOperation(operation);
}

void VNTRemoteListOperationsAdapter::_changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) {
    if (!operation || !operation->item()) {
        return;
    }
    const auto name = operation->operationName().value_or("");
    const auto status = operation->status();
    const auto item = operation->item();
    if (name == "Upload") {
        // Waiting and started lead to the same edit, so one upload can call it twice; the second
        // call must not add a second row.
        if (isOneOf(status, {kWaiting, kStarted})) {
            itemUploadStarted(item);
        } else if (status == kSuccess) {
            // On success item() is the server's item, while initialItem() is the temporary one
            // whose row it takes over.
            itemUploadSuccess(item, operation->initialItem());
        } else if (status == kFailure) {
            itemUploadFailure(item, operation->error());
        } else if (status == kDiscard) {
            itemUploadDiscard(item);
        }
    } else if (name == "Update") {
        if (isOneOf(status, {kWaiting, kStarted})) {
            itemUpdateStarted(item);
        } else if (status == kSuccess) {
            itemUpdateSuccess(item);
        } else if (isOneOf(status, {kFailure, kDiscard}) && operation->initialItem()) {
            // A cancelled update did not reach the server either: the listed item comes back.
            itemUpdateDiscard(operation->initialItem());
        }
    } else if (isOneOf(name, {"Remove", "Delete"})) {
        if (isOneOf(status, {kWaiting, kStarted})) {
            itemRemoveStartedWithID(item->remoteItemID());
        } else if (status == kSuccess) {
            itemRemoveSuccessWithID(item->remoteItemID());
        } else if (isOneOf(status, {kFailure, kDiscard})) {
            // A cancelled removal shows its item again, like a failed one.
            itemRemoveDiscardWithID(item->remoteItemID());
        }
    }
}

void VNTRemoteListOperationsAdapter::_changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation) {
    if (!operation) {
        return;
    }
    const auto name = operation->operationName().value_or("");
    if (!isOneOf(name, {"Load", "LoadStub"})) {
        return;
    }
    const auto status = operation->status();
    // Taken before the status is looked at, so that a load gets its number at its first event,
    // even while waiting. An upload that succeeds later can then be placed before or after it.
    const auto number = loadNumber(operation);
    if (isOneOf(status, {kWaiting, kStarted})) {
        // A started load with items is one that has delivered part of its list. Without items
        // nothing is written, and the rows from before stay visible while the load runs.
        if (auto items = operation->items()) {
            itemsLoaded(items, number);
        }
        itemsLoading_ = true;
        itemsLoadedCompletely_ = false;
    } else if (status == kSuccess) {
        // A successful load without items counts as an empty list: the old rows go, except those
        // that itemsLoaded keeps for uploads.
        itemsLoaded(operation->items().value_or(VNTRemoteListItemArray{}), number);
        itemsLoading_ = false;
        // A stub's empty list says nothing of the server's.
        itemsLoadedCompletely_ = name == "Load";
    } else if (isOneOf(status, {kFailure, kDiscard})) {
        // The rows are left as they are; only the flags change.
        itemsLoading_ = false;
        itemsLoadedCompletely_ = false;
    }
}

std::uint64_t VNTRemoteListOperationsAdapter::loadNumber(const kit::Ref<VNTRemoteListItemsOperation>& load) {
    std::lock_guard lock(mutex_);
    // Expired loads go first, so that they neither match below nor hold back the oldest number.
    std::erase_if(loads_, [](const auto& known) { return known.first.expired(); });
    auto found = std::find_if(loads_.begin(), loads_.end(),
                              [&](const auto& known) { return known.first.lock() == load; });
    // Loads are matched by identity, and the first one gets number 1. Later events of the same
    // load find the same number again.
    const auto number = found != loads_.end() ? found->second : ++loadsStarted_;
    if (found == loads_.end()) {
        loads_.emplace_back(load, number);
    }
    // An upload's item is kept for the loads that started before its success only: once none
    // of them can deliver any more, it is forgotten.
    std::uint64_t oldest = number;
    // With loads 2 and 3 still alive the oldest is 2, so an upload recorded with 1 is forgotten
    // and one recorded with 2 stays.
    for (const auto& [known, knownNumber] : loads_) {
        oldest = std::min(oldest, knownNumber);
    }
    std::erase_if(uploadedWhileLoading_, [&](const auto& uploaded) { return uploaded.second < oldest; });
    return number;
}

void VNTRemoteListOperationsAdapter::itemsLoaded(const VNTRemoteListItems& loaded) {
    itemsLoaded(loaded, std::nullopt);
}

void VNTRemoteListOperationsAdapter::itemsLoaded(const VNTRemoteListItems& loaded,
                                                 std::optional<std::uint64_t> loadNumber) {
    {
        // The new list is built from the answer while itemsAll_ still holds the old rows, because
        // the kept rows are looked up there. It is replaced only at the end.
        std::lock_guard lock(mutex_);
        auto all = loaded.value_or(VNTRemoteListItemArray{});
        // What uploads put on the server after this load started may be missing from its
        // answer: their items stay (as the model holds them now) unless the answer lists them.
        for (const auto& [itemID, uploadedAfter] : uploadedWhileLoading_) {
            // An upload recorded with 2 is kept through the answers of loads 1 and 2, but load 3
            // started after it and its answer is taken as it is. An ID recorded twice adds one
            // row, since the check looks at the list as it grows.
            if (!loadNumber || uploadedAfter < *loadNumber ||
                VNTRemoteListItem::containsRemoteListItemWithID(all, itemID)) {
                continue;
            }
            if (auto kept = VNTRemoteListItem::remoteListItemWithID(itemsAll_, itemID)) {
                all.push_back(kept);
            }
        }
        // This only replaces: an item being updated that the answer does not list is not added
        // back.
        for (const auto& [itemID, updated] : updating_) {
            replaceItemWithID(all, updated);
        }
        // An answer of [a, b] with t1 uploading and t2 failed becomes [a, b, t1, t2]. An ID whose
        // row is no longer in the model is passed over.
        for (const auto* ids : {&uploadingIDs_, &uploadFailedIDs_}) {
            for (const auto& itemID : *ids) {
                if (auto kept = VNTRemoteListItem::remoteListItemWithID(itemsAll_, itemID)) {
                    all.push_back(kept);
                }
            }
        }
        itemsAll_ = std::move(all);
    }
    // Set before the write, so that whoever reacts to the storage change already finds the list
    // loaded.
    itemsLoaded_ = true;
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemsCached(const VNTRemoteListItemArray& cached) {
    {
        std::lock_guard lock(mutex_);
        VNTRemoteListItemArray all;
        for (const auto& item : cached) {
            // The model's own version wins over the cached one: cached [a, b] and model [b, c]
            // give a from the cache, then the model's b and c.
            if (item && !VNTRemoteListItem::containsRemoteListItemWithID(itemsAll_, item->remoteItemID())) {
                all.push_back(item);
            }
        }
        all.insert(all.end(), itemsAll_.begin(), itemsAll_.end());
        itemsAll_ = std::move(all);
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemUploadStarted(const Item& item) {
    {
        std::lock_guard lock(mutex_);
        const auto itemID = item->remoteItemID();
        // A retry moves the ID from the failed list back to the uploading list, so it is never in
        // both after this step.
        eraseID(uploadFailedIDs_, itemID);
        if (!containsID(uploadingIDs_, itemID)) {
            uploadingIDs_.push_back(itemID);
        }
        // A retried upload whose row is still there (perhaps as an updated copy) keeps it.
        if (!VNTRemoteListItem::containsRemoteListItemWithID(itemsAll_, itemID)) {
            itemsAll_.push_back(item);
        }
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemUploadSuccess(const Item& serverItem, const Item& temporaryItem) {
    if (!serverItem || !temporaryItem) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        eraseID(uploadingIDs_, temporaryItem->remoteItemID());
        eraseID(uploadFailedIDs_, temporaryItem->remoteItemID());
        // The row is found by its ID: the temporary item may have been replaced by an
        // updated copy meanwhile.
        const auto temporaryID = temporaryItem->remoteItemID();
        const auto serverID = serverItem->remoteItemID();
        // A load counts for as long as something still holds it, even after it ended, because it
        // may deliver again.
        const bool loading =
            std::any_of(loads_.begin(), loads_.end(), [](const auto& known) { return !known.first.expired(); });
        if (loading) {
            // The current count marks every load started so far as possibly older than this
            // upload.
            uploadedWhileLoading_.emplace_back(serverID, loadsStarted_);
        }
        // With equal IDs the search would find the temporary row itself, and the branch below
        // would erase the only row instead of replacing it.
        const bool listedAlready =
            serverID != temporaryID && VNTRemoteListItem::containsRemoteListItemWithID(itemsAll_, serverID);
        if (listedAlready) {
            eraseItemsWithID(itemsAll_, temporaryID);
        } else if (auto index = VNTRemoteListItem::indexOfRemoteListItemWithID(itemsAll_, temporaryID)) {
            itemsAll_[*index] = serverItem;
        }
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemUploadFailure(const Item& item, const kit::Ref<kit::Error>&) {
    {
        std::lock_guard lock(mutex_);
        const auto itemID = item->remoteItemID();
        // Only the ID changes lists. The row stays in the model, and the failed list is what makes
        // a later load keep it.
        eraseID(uploadingIDs_, itemID);
        if (!containsID(uploadFailedIDs_, itemID)) {
            uploadFailedIDs_.push_back(itemID);
        }
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemUploadDiscard(const Item& item) {
    {
        std::lock_guard lock(mutex_);
        eraseID(uploadingIDs_, item->remoteItemID());
        eraseID(uploadFailedIDs_, item->remoteItemID());
        eraseItemsWithID(itemsAll_, item->remoteItemID());
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemInsert(const Item& item, std::size_t index) {
    if (!item) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // The index refers to the last list written, not to itemsAll_, which may hold hidden rows.
        // The item is not recorded as an upload here, so by itself it survives a later load only
        // if the answer lists it.
        const auto shown = itemsInternal_.value_or(VNTRemoteListItemArray{});
        if (index == 0) {
            itemsAll_.insert(itemsAll_.begin(), item);
        } else if (index >= shown.size()) {
            itemsAll_.push_back(item);
        } else {
            // Placed by the shown item, so that hidden items being removed do not shift it.
            auto before = std::find(itemsAll_.begin(), itemsAll_.end(), shown[index]);
            itemsAll_.insert(before, item);
        }
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemUpdateStarted(const Item& newItem) {
    {
        std::lock_guard lock(mutex_);
        // A newer update of the same item replaces the older entry. The entry is kept even if no
        // row has the ID yet, so that a load bringing the item shows the new version.
        updating_[newItem->remoteItemID()] = newItem;
        replaceItemWithID(itemsAll_, newItem);
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemUpdateSuccess(const Item& newItem) {
    std::lock_guard lock(mutex_);
    auto found = updating_.find(newItem->remoteItemID());
    // Compared by identity: if update B of the same item started while A was running, A's success
    // must leave B's entry in place.
    if (found != updating_.end() && found->second == newItem) {
        updating_.erase(found);
    }
}

void VNTRemoteListOperationsAdapter::itemUpdateDiscard(const Item& initialItem) {
    {
        std::lock_guard lock(mutex_);
        updating_.erase(initialItem->remoteItemID());
        replaceItemWithID(itemsAll_, initialItem);
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemRemoveStartedWithID(const std::string& itemID) {
    {
        std::lock_guard lock(mutex_);
        // The row is only hidden and keeps its place in the model, so a discarded removal brings
        // it back where it was. Being a set, it takes the repeated start event without effect.
        removingIDs_.insert(itemID);
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemRemoveSuccessWithID(const std::string& itemID) {
    {
        std::lock_guard lock(mutex_);
        // Row and ID go under one lock; with the ID erased alone, a write in between would show
        // the removed item again.
        eraseItemsWithID(itemsAll_, itemID);
        removingIDs_.erase(itemID);
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::itemRemoveDiscardWithID(const std::string& itemID) {
    {
        std::lock_guard lock(mutex_);
        removingIDs_.erase(itemID);
    }
    _updateItems();
}

void VNTRemoteListOperationsAdapter::_updateItems() {
    kit::Ref<VNTRemoteListStorage> target;
    VNTRemoteListItemArray shown;
    {
        std::lock_guard lock(mutex_);
        shown = itemsAll_;
        for (const auto& itemID : removingIDs_) {
            if (auto index = VNTRemoteListItem::indexOfRemoteListItemWithID(shown, itemID)) {
                shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(*index));
            }
        }
        // Recorded even without a storage, because itemInsert and shownCount work from this copy.
        itemsInternal_ = shown;
        target = storage_;
    }
    // Written outside the lock: the pipeline's observers may come back to this model.
    if (target) {
        target->setItems(std::move(shown));
    }
}

bool VNTRemoteListOperationsAdapter::isRemovingItemWithID(const std::string& itemID) const {
    std::lock_guard lock(mutex_);
    return removingIDs_.count(itemID) > 0;
}

VNTRemoteListItems VNTRemoteListOperationsAdapter::items() const {
    // Read from the storage rather than the model, since the pipeline may hand back another order.
    // The lock is already released when the storage is asked.
    auto target = storage();
    return target ? target->items() : std::nullopt;
}

std::size_t VNTRemoteListOperationsAdapter::shownCount() const {
    std::lock_guard lock(mutex_);
    // Zero until the first write, when no shown list exists yet.
    return itemsInternal_ ? itemsInternal_->size() : 0;
}

kit::Ref<VNTRemoteListStorage> VNTRemoteListOperationsAdapter::storage() const {
    std::lock_guard lock(mutex_);
    return storage_;
}

void VNTRemoteListOperationsAdapter::setStorage(kit::Ref<VNTRemoteListStorage> storage) {
    std::lock_guard lock(mutex_);
    // Nothing is written here; a new storage gets the list at the next _updateItems.
    storage_ = std::move(storage);
}

VNTRemoteListItemArray VNTRemoteListOperationsAdapter::itemsAll() const {
    std::lock_guard lock(mutex_);
    // A copy that still includes the items being removed, unlike itemsInternal.
    return itemsAll_;
}

VNTRemoteListItems VNTRemoteListOperationsAdapter::itemsInternal() const {
    std::lock_guard lock(mutex_);
    return itemsInternal_;
}

std::vector<std::string> VNTRemoteListOperationsAdapter::itemsUploadingIDs() const {
    std::lock_guard lock(mutex_);
    return uploadingIDs_;
}

std::vector<std::string> VNTRemoteListOperationsAdapter::itemsUploadFailedIDs() const {
    std::lock_guard lock(mutex_);
    return uploadFailedIDs_;
}

std::set<std::string> VNTRemoteListOperationsAdapter::itemsRemovingIDs() const {
    std::lock_guard lock(mutex_);
    return removingIDs_;
}
