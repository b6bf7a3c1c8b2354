#pragma once

#include "Framework/RemoteList/VNTRemoteListOperationsAdapter.h"

// The model of a list shown from its end (newest first): an index of the shown list counts
// from the model's end.
class VNTRemoteListOperationsAdapterReversed : public VNTRemoteListOperationsAdapter {
public:
    static kit::Ref<VNTRemoteListOperationsAdapterReversed> newWithStorage(
        kit::Ref<VNTRemoteListStorage> storage, kit::Ref<VNTRemoteListStorageAdapterProtocol> next) {
        return makeWithStorage<VNTRemoteListOperationsAdapterReversed>(std::move(storage), std::move(next));
    }

    void itemInsert(const Item& item, std::size_t index) override;
};
