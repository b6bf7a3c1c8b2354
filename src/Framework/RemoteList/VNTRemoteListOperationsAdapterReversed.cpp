/*
 * Mirrors the insert index for a list shown in reverse: with five items shown, 1 becomes 4, 0
 * becomes 5 (last in the model), and 5 or more becomes 0.
 */
#include "Framework/RemoteList/VNTRemoteListOperationsAdapterReversed.h"

void VNTRemoteListOperationsAdapterReversed::itemInsert(const Item& item, std::size_t index) {
    const auto count = shownCount();
    VNTRemoteListOperationsAdapter::itemInsert(item, index >= count ? 0 : count - index);
}
