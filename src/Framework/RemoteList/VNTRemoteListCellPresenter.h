#pragma once

#include "Framework/RemoteList/VNTRemoteListItem.h"

class VNTRemoteListCell;

// Fills a row's cell from an item.
class VNTRemoteListCellPresenter {
public:
    virtual ~VNTRemoteListCellPresenter() = default;
    virtual void updateCell(const kit::Ref<VNTRemoteListCell>& cell, const kit::Ref<VNTRemoteListItem>& item) = 0;
};
