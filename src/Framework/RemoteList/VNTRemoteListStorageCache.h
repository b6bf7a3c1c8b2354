#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorageAdapterChain.h"
#include "Framework/RemoteList/VNTRemoteListStorageExternalAdapterProtocol.h"

class VNTRemoteListOperationsAdapter;

// The adapter that ties a list to a shared storage of its kind: in front of the list's
// operations adapter, it writes the list's model into the shared storage after every change
// once the list has loaded, and puts the shared storage's items into the list's model while
// a first load runs on an empty list. It holds nothing strongly: the list holds it and
// everything it refers to. Without a shared storage it only passes operations on. Main
// thread only.
class VNTRemoteListStorageCache : public VNTRemoteListStorageAdapterChain,
                                  public VNTRemoteListStorageExternalAdapterProtocol {
public:
    void install(const kit::Ref<VNTRemoteListSharedStorage>& sharedStorage,
                 const kit::Ref<VNTRemoteListStorage>& srcStorage, const kit::Ref<VNTRemoteListStorage>& dstStorage,
                 const kit::Ref<VNTRemoteListUpdater>& ui,
                 const kit::Ref<VNTRemoteListStorageAdapterProtocol>& next) override;

    // Passes the operation on, then writes the list's model into the shared storage when the
    // list has loaded.
    void changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) override;
    // Passes the operation on; puts the shared items into the model when a load starts on an
    // empty list; then writes the list's model into the shared storage when the list has
    // loaded.
    void changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation) override;

    // Held weakly.
    kit::Ref<VNTRemoteListStorageAdapterProtocol> next() const override;
    void setNext(kit::Ref<VNTRemoteListStorageAdapterProtocol> next) override;
    kit::Ref<VNTRemoteListSharedStorage> storage() const;
    kit::Ref<VNTRemoteListStorage> srcStorage() const;
    kit::Ref<VNTRemoteListStorage> dstStorage() const;
    kit::Ref<VNTRemoteListUpdater> ui() const;

private:
    // The list's operations adapter, when the next adapter is one.
    kit::Ref<VNTRemoteListOperationsAdapter> model() const;

    mutable std::mutex mutex_;
    kit::WeakRef<VNTRemoteListSharedStorage> storage_;
    kit::WeakRef<VNTRemoteListStorage> srcStorage_;
    kit::WeakRef<VNTRemoteListStorage> dstStorage_;
    kit::WeakRef<VNTRemoteListUpdater> ui_;
    kit::WeakRef<VNTRemoteListStorageAdapterProtocol> next_;
};
