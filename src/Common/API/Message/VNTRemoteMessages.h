#pragma once

#include "Common/API/Message/VNTMessage.h"
#include "Common/API/RemoteList/VNTCommonRemoteList.h"

// The list that shows messages, read-only: a row's title is the sender, its subtitle the
// subject, and the date label shows when the message was sent. The load hands the messages
// over newest first, and the list shows them in that order.
class VNTRemoteMessages : public VNTCommonRemoteList {
public:
    // The base, then the items are shown in the order the load hands them over.
    void postInit() override;

    // Rows of messages are filled by updateCellWithMessage; other items get the base filling.
    void updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) override;
    void updateCellWithMessage(const kit::Ref<VNTRemoteListCell>& cell, const kit::Ref<VNTMessage>& message);
};
