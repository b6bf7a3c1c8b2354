#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Object.h"

class VNTRemoteListItem;

// The items of a list, in order.
using VNTRemoteListItemArray = std::vector<kit::Ref<VNTRemoteListItem>>;
// A list's items, or none while there are none to show (not loaded, failed, cleared).
using VNTRemoteListItems = std::optional<VNTRemoteListItemArray>;

// One entry of a server list (a file link, a message, an attachment): its identity in the
// list, its display name (the row title and what the name filter searches) and its size.
class VNTRemoteListItem {
public:
    virtual ~VNTRemoteListItem() = default;

    // Items are told apart by this text alone.
    virtual std::string remoteItemID() const = 0;
    virtual std::string remoteItemName() const = 0;
    virtual std::uint64_t remoteItemSize() const = 0;

    // Look-ups by ID in an array of items. The index of the first element with that ID, or none.
    static std::optional<std::size_t> indexOfRemoteListItemWithID(const VNTRemoteListItemArray& items,
                                                                  const std::string& itemID);
    static bool containsRemoteListItemWithID(const VNTRemoteListItemArray& items, const std::string& itemID);
    // The first element with that ID, or none.
    static kit::Ref<VNTRemoteListItem> remoteListItemWithID(const VNTRemoteListItemArray& items,
                                                            const std::string& itemID);
};
