/*
 * Sets up the destination's list from the hooks before the base class switches the tab, which
 * happens even without a list.
 */
#include "Desktop/Lists/VNTMessageListSegue.h"

#include "Common/API/Message/VNTInbox.h"
#include "Common/API/Message/VNTMessageListOperation.h"
#include "Common/API/RemoteList/VNTRemoteListViewController.h"

VNTMessageList::Class VNTMessageListSegue::loadClass() const { return &VNTMessageList::newWithLimit<VNTInbox>; }

void VNTMessageListSegue::perform() {
    auto destination = std::dynamic_pointer_cast<VNTRemoteListViewController>(destinationController());
    if (auto list = destination ? destination->remoteList() : nullptr) {
        auto load = std::dynamic_pointer_cast<VNTMessageListOperation>(list->loadOperation());
        // With another kind of load operation, only the storage is set.
        if (load) {
            load->setLoadClass(loadClass());
        }
        list->setCacheWithStorage(sharedStorage());
        // Without a token the operation keeps the text it has.
        if (auto token = message(); token && load) {
            load->setMessage(token);
        }
    }
    VNTTabsSegue::perform();
}
