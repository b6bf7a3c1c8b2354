#pragma once

#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"

// The file links known to the whole process: the file-link lists attach to it as their
// cache, and it loads itself with a VNTFileLinkLoadOperation. Sign-out empties it.
class VNTFileLinksSharedStorage : public VNTRemoteListSharedStorage {
public:
    static kit::Ref<VNTFileLinksSharedStorage> shared() { return sharedInstance<VNTFileLinksSharedStorage>(); }

    kit::Ref<VNTRemoteListLoadBaseOperation> newLoadOperation() const override;
};
