#pragma once

#include "Framework/RemoteList/VNTRemoteList.h"

// The common base of the client's server lists: every row shows the icon of its file type,
// looked up from the extension of the item's name. Lists of the concrete kinds call
// updateCell first and add their own texts.
class VNTCommonRemoteList : public VNTRemoteList {
public:
    void updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) override;
};
