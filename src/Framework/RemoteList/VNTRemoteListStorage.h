#pragma once

#include "Framework/RemoteList/VNTRemoteListItem.h"

// One stage of a list's storage pipeline: it answers the current items and accepts new ones,
// which most stages pass on to a next stage after doing one thing with them.
class VNTRemoteListStorage {
public:
    virtual ~VNTRemoteListStorage() = default;
    virtual VNTRemoteListItems items() const = 0;
    virtual void setItems(VNTRemoteListItems items) = 0;
};
