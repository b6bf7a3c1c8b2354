#pragma once

#include "Common/API/Message/VNTMessageList.h"
#include "Framework/RemoteList/VNTRemoteListSharedStorage.h"
#include "Utilities/VNTStringToken.h"
#include "Utilities/ui/VNTTabsSegue.h"

// The switch to a message-list tab: on every switch the destination's list gets the message
// list to load, the shared storage of that list as its cache and, when there is one, the
// status text of its load; then the tab switches. Subclasses name the list through the
// three hooks. Main thread only.
class VNTMessageListSegue : public VNTTabsSegue {
public:
    using VNTTabsSegue::VNTTabsSegue;

    void perform() override;

    // Hooks: the inbox, no storage and no status text here.
    virtual VNTMessageList::Class loadClass() const;
    virtual kit::Ref<VNTRemoteListSharedStorage> sharedStorage() const { return nullptr; }
    virtual kit::Ref<VNTStringToken> message() const { return nullptr; }
};
