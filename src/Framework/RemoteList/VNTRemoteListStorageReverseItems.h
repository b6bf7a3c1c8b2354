#pragma once

#include "Framework/RemoteList/VNTRemoteListStorageChain.h"

// Writes the items in reverse order to its next stage and reads them back from it (so they
// read reversed, too).
class VNTRemoteListStorageReverseItems : public VNTRemoteListStorageChain {
public:
    static kit::Ref<VNTRemoteListStorageReverseItems> newStorageWithNext(kit::Ref<VNTRemoteListStorage> next) {
        return makeWithNext<VNTRemoteListStorageReverseItems>(std::move(next));
    }

    void setItems(VNTRemoteListItems items) override;
};
