#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListOperation.h"
#include "Utilities/VNTStringToken.h"

// An operation on the whole list: it delivers the list's items and carries the status
// tokens of a first load and of a reload.
class VNTRemoteListItemsOperation : public VNTRemoteListOperation {
public:
    // The items delivered so far; none while there are none.
    virtual VNTRemoteListItems items() const;
    void setItems(VNTRemoteListItems items);
    kit::Ref<VNTStringToken> loadMessage() const;
    void setLoadMessage(kit::Ref<VNTStringToken> message);
    kit::Ref<VNTStringToken> reloadMessage() const;
    void setReloadMessage(kit::Ref<VNTStringToken> message);

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListItemsOperation>(); }
    // Tells the adapter about the operation's current state.
    void changeAdapter();

private:
    mutable std::mutex mutex_;
    VNTRemoteListItems items_;
    kit::Ref<VNTStringToken> loadMessage_;
    kit::Ref<VNTStringToken> reloadMessage_;
};
