#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorageChain.h"
#include "Framework/RemoteList/VNTRemoteListUpdater.h"

class VNTRemoteListTableViewUpdater;

// The stage where whole-list changes come in (a filter's selection): before passing a write
// on, it announces the difference between the items its updater shows and the new ones.
// This class announces a full reload for every write; the table keeps its selection by item.
class VNTRemoteListDiffUpdater : public VNTRemoteListStorageChain {
public:
    static kit::Ref<VNTRemoteListDiffUpdater> newWithUpdater(kit::Ref<VNTRemoteListUpdater> updater,
                                                             kit::Ref<VNTRemoteListStorage> updaterStorage,
                                                             kit::Ref<VNTRemoteListStorage> next);
    // Over a table-view updater, which is at once the updater, the state before each write
    // and the next stage.
    static kit::Ref<VNTRemoteListDiffUpdater> newWithTableViewUpdater(
        const kit::Ref<VNTRemoteListTableViewUpdater>& tableViewUpdater);

    kit::Ref<VNTRemoteListUpdater> updater() const;
    void setUpdater(kit::Ref<VNTRemoteListUpdater> updater);
    // The stage whose items are the state before a write.
    kit::Ref<VNTRemoteListStorage> updaterStorage() const;
    void setUpdaterStorage(kit::Ref<VNTRemoteListStorage> updaterStorage);

    void setItems(VNTRemoteListItems items) override;

    // Announces the change from the previous to the new items to the updater: here a full
    // reload, whatever the arrays hold.
    virtual void calcUpdateFrom(const VNTRemoteListItems& previous, const VNTRemoteListItems& items);

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteListUpdater> updater_;
    kit::Ref<VNTRemoteListStorage> updaterStorage_;
};
