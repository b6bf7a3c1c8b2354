/*
 * Answers the three questions that set this tab's segue apart from the other list tabs: which
 * messages to load, where they are shared and which loading message to show.
 */
#include "Desktop/Lists/VNTSentSegue.h"

#include "Common/API/Message/VNTSent.h"
#include "Common/API/Message/VNTSentMessagesSharedStorage.h"

VNTMessageList::Class VNTSentSegue::loadClass() const { return &VNTMessageList::newWithLimit<VNTSent>; }

kit::Ref<VNTRemoteListSharedStorage> VNTSentSegue::sharedStorage() const {
    return VNTSentMessagesSharedStorage::shared();
}

kit::Ref<VNTStringToken> VNTSentSegue::message() const {
    return VNTStringToken::tokenWithID("SentLoad", "Downloading Sent messages", "Downloading Sent messages");
}
