#pragma once

#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"

// The process-wide storage of the account's uploaded attachments, loaded by the attachments
// load; signing out empties it.
class VNTRemoteAttachmentsCacheStorage : public VNTRemoteListSharedStorage {
public:
    static kit::Ref<VNTRemoteAttachmentsCacheStorage> shared();
    kit::Ref<VNTRemoteListLoadBaseOperation> newLoadOperation() const override;
};
