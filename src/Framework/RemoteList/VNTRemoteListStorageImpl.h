#pragma once

#include <cstddef>
#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorage.h"

class VNTRemoteListItemOperation;

// The stage that holds items: it answers what was last written (none clears).
class VNTRemoteListStorageImpl : public kit::Object, public VNTRemoteListStorage {
public:
    VNTRemoteListItems items() const override;
    void setItems(VNTRemoteListItems items) override;

    // Hooks of the shared list storage, which derives from this stage; here they do nothing.
    virtual void itemsLoaded(const VNTRemoteListItems& items) {}
    virtual void itemInsert(const kit::Ref<VNTRemoteListItem>& item, std::size_t index) {}
    virtual void changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) {}

private:
    mutable std::mutex mutex_;
    VNTRemoteListItems items_;
};
