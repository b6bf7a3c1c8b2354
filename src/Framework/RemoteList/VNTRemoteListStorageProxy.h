#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorageChain.h"

// A stage that can put another stage in front of its next one: with a proxy set, writes go
// through the proxy (whose own output decides what later stages see) and the next stage
// receives nothing; without one the stage is transparent. It keeps the last items written, so
// a proxy set or cleared later sees them at once.
class VNTRemoteListStorageProxy : public VNTRemoteListStorageChain {
public:
    static kit::Ref<VNTRemoteListStorageProxy> storageProxy(kit::Ref<VNTRemoteListStorage> proxy,
                                                            kit::Ref<VNTRemoteListStorage> next);

    kit::Ref<VNTRemoteListStorage> proxy() const;
    // Stores the proxy (or none), then writes the last items through the new path.
    void setProxy(kit::Ref<VNTRemoteListStorage> proxy);
    VNTRemoteListItems itemsInternal() const;

    void setItems(VNTRemoteListItems items) override;

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteListStorage> proxy_;
    VNTRemoteListItems itemsInternal_;
};
