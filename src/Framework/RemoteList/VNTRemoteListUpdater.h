#pragma once

#include <map>
#include <string>

#include "Framework/RemoteList/VNTRemoteListItem.h"

// Collects row changes by item ID and applies them to the list's table in one batch.
class VNTRemoteListUpdater {
public:
    // Row animation options by kind of change ("VNTRemoteListUpdateAnimation", ...).
    using Options = std::map<std::string, unsigned long>;

    virtual ~VNTRemoteListUpdater() = default;
    virtual void needsReload() = 0;
    virtual void needsInsert(const kit::Ref<VNTRemoteListItem>& item) = 0;
    virtual void needsUpdate(const kit::Ref<VNTRemoteListItem>& item) = 0;
    virtual void needsRemove(const kit::Ref<VNTRemoteListItem>& item) = 0;
    virtual void updateList(const Options& options) = 0;
};
