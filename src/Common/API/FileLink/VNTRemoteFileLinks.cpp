/*
 * Fills the subtitle of file-link rows and copies a row's link to the clipboard. Items and senders
 * are narrowed to VNTFileLink by checked casts, and whatever fails the cast is ignored.
 */
#include "Common/API/FileLink/VNTRemoteFileLinks.h"

#include "Common/API/NSDate+VNTFileLinksView.h"

void VNTRemoteFileLinks::updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) {
    VNTCommonRemoteList::updateCell(cell, item);
    const auto link = std::dynamic_pointer_cast<VNTFileLink>(item);
    // The base has filled the cell by now, so an item that is no file link keeps the base's
    // subtitle.
    if (!cell || !link) {
        return;
    }
    if (auto subtitle = cell->subtitleLabel()) {
        subtitle->setStringValue(subtitleForFileLink(*link));
    }
}

std::string VNTRemoteFileLinks::subtitleForFileLink(const VNTFileLink& link) {
    const auto expiry = link.expireDate();
    if (!expiry) {
        return link.sizeHuman();
    }
    return link.sizeHuman() + "\t expires " + VNTFileLinksView::fileLinkViewStringIncludingTime(*expiry, false);
}

void VNTRemoteFileLinks::copyFileLinkURLPathToClipboardAction(const kit::Ref<kit::Object>& sender) {
    // A sender without a file-link row gives null here, which the method below ignores.
    copyFileLinkURLPathToClipboard(std::dynamic_pointer_cast<VNTFileLink>(remoteItemForSender(sender)));
}

void VNTRemoteFileLinks::copyFileLinkURLPathToClipboard(const kit::Ref<VNTFileLink>& link) {
    if (link) {
        link->copyToClipboard();
    }
}
