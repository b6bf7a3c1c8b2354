#pragma once

#include "Common/API/Message/VNTInbox.h"
#include "Common/API/Message/VNTMessageListOperation.h"

// The load of the inbox, whatever list class was set.
class VNTInboxMessagesOperation : public VNTMessageListOperation {
public:
    VNTMessageList::Class loadClass() const override { return &VNTMessageList::newWithLimit<VNTInbox>; }

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTInboxMessagesOperation>(); }
};
