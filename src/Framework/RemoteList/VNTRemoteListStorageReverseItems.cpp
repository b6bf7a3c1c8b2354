/*
 * Only writes reverse: A B C goes on as C B A.
 */
#include "Framework/RemoteList/VNTRemoteListStorageReverseItems.h"

#include "Utilities/NSArray+VantoraUtils.h"

void VNTRemoteListStorageReverseItems::setItems(VNTRemoteListItems items) {
    // None is passed on as none.
    if (items) {
        items = VantoraUtils::reversedArray(*items);
    }
    VNTRemoteListStorageChain::setItems(std::move(items));
}
