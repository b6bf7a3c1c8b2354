#pragma once

#include "Common/API/Message/VNTRemoteMessages.h"
#include "Common/API/RemoteList/VNTRemoteListViewController.h"

// The view of one message list (the inbox or the sent messages); its remote list is a
// VNTRemoteMessages whose load prototype the interface sets.
class VNTMessagesViewController : public VNTRemoteListViewController {
public:
    using VNTRemoteListViewController::VNTRemoteListViewController;

    kit::Ref<VNTRemoteMessages> remoteMessages() const {
        return std::dynamic_pointer_cast<VNTRemoteMessages>(remoteList());
    }
};
