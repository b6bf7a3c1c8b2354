#pragma once

#include "appkit/ToolbarItem.h"

// A toolbar item whose enabled state can be frozen, so that the toolbar's automatic
// validation cannot change it. Main thread only.
class VNTToolbarItem : public kit::ToolbarItem {
public:
    using kit::ToolbarItem::ToolbarItem;

    bool forbidStateManagment() const { return forbidStateManagment_; }
    void setForbidStateManagment(bool value) { forbidStateManagment_ = value; }

    // Ignored while the state is frozen.
    void setEnabled(bool enabled) override;

private:
    bool forbidStateManagment_ = false;
};
