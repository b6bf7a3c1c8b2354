#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorageImpl.h"

class VNTRemoteList;
class VNTRemoteListLoadBaseOperation;

// The last known items of one list kind, in memory for the whole process. Lists of that
// kind attach to it (VNTRemoteList::setCacheWithStorage): they show its items when they
// start loading with nothing on screen, and write their own items back after every change.
// It can load itself through a list without a table, which runs on a plain queue and so
// reports no enqueueing. Nothing of it is written to disk.
//
// Each list kind derives a class that names its load operation (newLoadOperation) and has
// one process-wide instance: static Ref<Kind> shared() { return sharedInstance<Kind>(); }.
// Main thread only.
class VNTRemoteListSharedStorage : public VNTRemoteListStorageImpl {
public:
    // Makes the headless list, attaches this storage to it as its cache, gives it a load
    // prototype and a plain queue.
    void postInit() override;

    // A new load prototype of the list kind; none (no loading) here.
    virtual kit::Ref<VNTRemoteListLoadBaseOperation> newLoadOperation() const { return nullptr; }

    void load();
    // Loads when there are no items yet.
    void loadIfNeeded();

    kit::Ref<VNTRemoteList> remoteList() const;
    void setRemoteList(kit::Ref<VNTRemoteList> remoteList);

protected:
    // The one instance of a storage class, made on first use.
    template <class Storage>
    static kit::Ref<Storage> sharedInstance() {
        static std::once_flag once;
        static kit::Ref<Storage> instance;
        std::call_once(once, [] { instance = kit::make<Storage>(); });
        return instance;
    }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteList> remoteList_;
};
