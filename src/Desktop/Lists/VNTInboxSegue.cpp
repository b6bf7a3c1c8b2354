/*
 * Supplies the hooks that VNTMessageListSegue::perform reads on every switch; the load class is a
 * pointer to a factory function, not a finished list.
 */
#include "Desktop/Lists/VNTInboxSegue.h"

#include "Common/API/Message/VNTInbox.h"
#include "Common/API/Message/VNTInboxMessagesSharedStorage.h"

VNTMessageList::Class VNTInboxSegue::loadClass() const { return &VNTMessageList::newWithLimit<VNTInbox>; }

kit::Ref<VNTRemoteListSharedStorage> VNTInboxSegue::sharedStorage() const {
    return VNTInboxMessagesSharedStorage::shared();
}

kit::Ref<VNTStringToken> VNTInboxSegue::message() const {
    return VNTStringToken::tokenWithID("MessagesLoad", "Downloading Inbox messages", "Downloading Inbox messages");
}
