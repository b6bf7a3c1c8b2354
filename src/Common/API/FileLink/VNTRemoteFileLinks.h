#pragma once

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/RemoteList/VNTCommonRemoteList.h"

// The file-link list: each row shows the link's file name, its size text and, when the link
// expires, the expiry day ("<size>\t expires <medium US date>"); a row's "Copy link" puts the
// link's URL on the pasteboard.
class VNTRemoteFileLinks : public VNTCommonRemoteList {
public:
    void updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) override;

    // The subtitle of a link's row.
    static std::string subtitleForFileLink(const VNTFileLink& link);

    // The action of a row's control or of a menu item whose tag is the row.
    void copyFileLinkURLPathToClipboardAction(const kit::Ref<kit::Object>& sender);
    void copyFileLinkURLPathToClipboard(const kit::Ref<VNTFileLink>& link);
};
