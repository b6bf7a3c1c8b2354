#pragma once

#include "Desktop/Lists/VNTMessageListSegue.h"

// The switch to the sent-messages tab. Main thread only.
class VNTSentSegue : public VNTMessageListSegue {
public:
    using VNTMessageListSegue::VNTMessageListSegue;

    // The sent messages, their shared storage and "Downloading Sent messages" (id "SentLoad").
    VNTMessageList::Class loadClass() const override;
    kit::Ref<VNTRemoteListSharedStorage> sharedStorage() const override;
    kit::Ref<VNTStringToken> message() const override;
};
