#pragma once

#include "Framework/RemoteList/VNTRemoteListItem.h"

// A request that produces the items of a list; none while it has none (not run, failed).
class VNTRemoteListItemsSource {
public:
    virtual ~VNTRemoteListItemsSource() = default;
    virtual VNTRemoteListItems remoteListItems() const = 0;
};
