#pragma once

#include "Common/API/Message/VNTMessageList.h"

// The list of the messages sent to the user: GET "messages/inbox".
class VNTInbox : public VNTMessageList {
public:
    using VNTMessageList::VNTMessageList;

    std::string messageListPath() const override { return "messages/inbox"; }
    std::string messagesKey() const override { return "messages"; }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTInbox>(); }
};
