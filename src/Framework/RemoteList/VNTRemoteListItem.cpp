/*
 * Finds items by ID with a linear search in which the first match wins. The other two look-ups are
 * built on the index search, so they treat null elements and duplicate IDs in the same way.
 */
#include "Framework/RemoteList/VNTRemoteListItem.h"

#include <algorithm>

std::optional<std::size_t> VNTRemoteListItem::indexOfRemoteListItemWithID(const VNTRemoteListItemArray& items,
                                                                          const std::string& itemID) {
    // Null elements are skipped but still count towards the index: in {null, A, B}, a search for
    // B's ID gives 2.
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return item && item->remoteItemID() == itemID; });
    if (found == items.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - items.begin());
}

bool VNTRemoteListItem::containsRemoteListItemWithID(const VNTRemoteListItemArray& items, const std::string& itemID) {
    return indexOfRemoteListItemWithID(items, itemID).has_value();
}

kit::Ref<VNTRemoteListItem> VNTRemoteListItem::remoteListItemWithID(const VNTRemoteListItemArray& items,
                                                                    const std::string& itemID) {
    const auto index = indexOfRemoteListItemWithID(items, itemID);
    return index ? items[*index] : nullptr;
}
