#pragma once

#include "Desktop/Lists/VNTMessageListSegue.h"

// The switch to the inbox tab. Main thread only.
class VNTInboxSegue : public VNTMessageListSegue {
public:
    using VNTMessageListSegue::VNTMessageListSegue;

    // The inbox, its shared storage and "Downloading Inbox messages" (id "MessagesLoad").
    VNTMessageList::Class loadClass() const override;
    kit::Ref<VNTRemoteListSharedStorage> sharedStorage() const override;
    kit::Ref<VNTStringToken> message() const override;
};
