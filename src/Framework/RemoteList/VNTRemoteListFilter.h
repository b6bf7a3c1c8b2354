#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorageChain.h"

// The base of list filters: a stage in front of a list's visible items that may write, in
// place of what it is given, a selection of all the list's items (allItemsStorage) to its
// next stage, the list's diff updater. The base itself passes writes on unchanged.
class VNTRemoteListFilter : public VNTRemoteListStorageChain {
public:
    // The list's all-items stage: every item of the list, filtered or not.
    kit::Ref<VNTRemoteListStorage> allItemsStorage() const;
    void setAllItemsStorage(kit::Ref<VNTRemoteListStorage> allItemsStorage);

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteListStorage> allItemsStorage_;
};
