#pragma once

#include "Common/API/Message/VNTSent.h"
#include "Common/API/Message/VNTMessageListOperation.h"

// The load of the sent messages, whatever list class was set.
class VNTSentMessagesOperation : public VNTMessageListOperation {
public:
    VNTMessageList::Class loadClass() const override { return &VNTMessageList::newWithLimit<VNTSent>; }

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTSentMessagesOperation>(); }
};
