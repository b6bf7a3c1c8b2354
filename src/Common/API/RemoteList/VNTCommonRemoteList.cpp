#include "Common/API/RemoteList/VNTCommonRemoteList.h"

#include "Common/Utilities/VNTThumbnails.h"
#include "foundation/URL.h"

void VNTCommonRemoteList::updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) {
    VNTRemoteList::updateCell(cell, item);
    if (!cell || !item) {
        return;
    }
    if (auto icon = cell->iconImageView()) {
        // The name read as a path, so that its extension follows the file system's rules.
        const auto extension = kit::URL::fileURLWithPath("/" + item->remoteItemName()).pathExtension();
        icon->setImage(VNTThumbnails::shared()->iconForFileExtension(extension));
    }
}
