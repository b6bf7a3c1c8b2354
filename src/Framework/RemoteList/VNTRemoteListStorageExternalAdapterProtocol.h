#pragma once

#include "Framework/RemoteList/VNTRemoteListStorage.h"
#include "Framework/RemoteList/VNTRemoteListStorageAdapterProtocol.h"
#include "Framework/RemoteList/VNTRemoteListUpdater.h"

class VNTRemoteListSharedStorage;

// An adapter that a list installs from outside (its cache): it is given the list's shared
// storage, the stages it reads from and writes to, the table updater and the adapter that
// comes after it.
class VNTRemoteListStorageExternalAdapterProtocol : public virtual VNTRemoteListStorageAdapterProtocol {
public:
    virtual void install(const kit::Ref<VNTRemoteListSharedStorage>& sharedStorage,
                         const kit::Ref<VNTRemoteListStorage>& srcStorage,
                         const kit::Ref<VNTRemoteListStorage>& dstStorage, const kit::Ref<VNTRemoteListUpdater>& ui,
                         const kit::Ref<VNTRemoteListStorageAdapterProtocol>& next) = 0;
};
