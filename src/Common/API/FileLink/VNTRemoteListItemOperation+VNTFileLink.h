#pragma once

#include "Common/API/FileLink/VNTFileLink.h"
#include "Framework/RemoteList/VNTRemoteListItemOperation.h"

// The item of a file-link list operation as the file link it is.
namespace VNTFileLinkItem {

// The operation's item; none when it is not a file link.
kit::Ref<VNTFileLink> fileLink(const VNTRemoteListItemOperation& operation);
void setFileLink(VNTRemoteListItemOperation& operation, kit::Ref<VNTFileLink> link);

}  // namespace VNTFileLinkItem
