/*
 * Attaches the storage before the base class switches the tab; a destination without a list skips
 * this step, but the tab still switches.
 */
#include "Desktop/Lists/VNTFileLinksSegue.h"

#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"
#include "Common/API/RemoteList/VNTRemoteListViewController.h"

void VNTFileLinksSegue::perform() {
    auto destination = std::dynamic_pointer_cast<VNTRemoteListViewController>(destinationController());
    if (auto list = destination ? destination->remoteList() : nullptr) {
        list->setCacheWithStorage(VNTFileLinksSharedStorage::shared());
    }
    VNTTabsSegue::perform();
}
