#pragma once

#include "appkit/View.h"

// A view inside a table's cell that gives a right click the table's context menu, as if the
// click had landed on the row itself. Main thread only.
class VNTTableMenuView : public kit::View {
public:
    using kit::View::View;

    // The enclosing table's menu for the event; none outside a table.
    kit::Ref<kit::Menu> menuForEvent(const kit::Ref<kit::Event>& event) override;
};
