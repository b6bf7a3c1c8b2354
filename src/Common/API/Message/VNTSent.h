#pragma once

#include "Common/API/Message/VNTMessageList.h"

// The list of the messages the user sent: GET "messages/sent".
class VNTSent : public VNTMessageList {
public:
    using VNTMessageList::VNTMessageList;

    std::string messageListPath() const override { return "messages/sent"; }
    std::string messagesKey() const override { return "messages"; }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTSent>(); }
};
