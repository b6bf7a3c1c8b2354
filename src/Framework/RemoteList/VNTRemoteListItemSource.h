#pragma once

#include "Framework/RemoteList/VNTRemoteListItem.h"

// A request that produces one list item (an upload's server item).
class VNTRemoteListItemSource {
public:
    virtual ~VNTRemoteListItemSource() = default;
    virtual kit::Ref<VNTRemoteListItem> remoteListItem() const = 0;
};
