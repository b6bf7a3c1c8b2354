#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorageAdapterProtocol.h"

// An adapter in a chain of adapters: it passes every operation on to the next one. The
// models that react to list operations derive from it and pass the operation on after
// their own change.
class VNTRemoteListStorageAdapterChain : public kit::Object, public virtual VNTRemoteListStorageAdapterProtocol {
public:
    static kit::Ref<VNTRemoteListStorageAdapterChain> newWithNextAdapter(
        kit::Ref<VNTRemoteListStorageAdapterProtocol> next) {
        return makeWithNextAdapter<VNTRemoteListStorageAdapterChain>(std::move(next));
    }

    // Held strongly here; a subclass may hold it otherwise.
    virtual kit::Ref<VNTRemoteListStorageAdapterProtocol> next() const;
    virtual void setNext(kit::Ref<VNTRemoteListStorageAdapterProtocol> next);

    void changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) override;
    void changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation) override;

protected:
    template <class Adapter>
    static kit::Ref<Adapter> makeWithNextAdapter(kit::Ref<VNTRemoteListStorageAdapterProtocol> next) {
        auto adapter = kit::make<Adapter>();
        adapter->setNext(std::move(next));
        return adapter;
    }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteListStorageAdapterProtocol> next_;
};
