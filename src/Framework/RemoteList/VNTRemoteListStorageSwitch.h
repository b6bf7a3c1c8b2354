#pragma once

#include <mutex>
#include <vector>

#include "foundation/Object.h"
#include "Framework/RemoteList/VNTRemoteListStorage.h"

// Writes to all its member stages in order, so a member written first is up to date when a
// later one reads it; reads answer the first member's items (none without members).
class VNTRemoteListStorageSwitch : public kit::Object, public VNTRemoteListStorage {
public:
    static kit::Ref<VNTRemoteListStorageSwitch> newSwitch(std::vector<kit::Ref<VNTRemoteListStorage>> storages);

    std::vector<kit::Ref<VNTRemoteListStorage>> storages() const;
    void setStorages(std::vector<kit::Ref<VNTRemoteListStorage>> storages);

    VNTRemoteListItems items() const override;
    void setItems(VNTRemoteListItems items) override;

private:
    mutable std::mutex mutex_;
    std::vector<kit::Ref<VNTRemoteListStorage>> storages_;
};
