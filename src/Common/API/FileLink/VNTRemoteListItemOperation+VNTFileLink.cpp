/*
 * Reads an operation's item through a checked cast, giving null for another kind of item, and
 * stores a link as the item.
 */
#include "Common/API/FileLink/VNTRemoteListItemOperation+VNTFileLink.h"

namespace VNTFileLinkItem {

kit::Ref<VNTFileLink> fileLink(const VNTRemoteListItemOperation& operation) {
    return std::dynamic_pointer_cast<VNTFileLink>(operation.item());
}

void setFileLink(VNTRemoteListItemOperation& operation, kit::Ref<VNTFileLink> link) {
    operation.setItem(std::move(link));
}

}  // namespace VNTFileLinkItem
