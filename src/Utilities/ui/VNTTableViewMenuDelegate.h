#pragma once

#include "appkit/Event.h"
#include "appkit/Menu.h"

// A table delegate that gives the context menu of a VNTTableView: the table asks its
// delegate through this interface; a delegate without it leaves the table without a
// context menu.
class VNTTableViewMenuDelegate {
public:
    virtual ~VNTTableViewMenuDelegate() = default;
    // The menu for a right click (or Control-click) at the event; none for no menu.
    virtual kit::Ref<kit::Menu> menuForEvent(const kit::Ref<kit::Event>& event) = 0;
};
