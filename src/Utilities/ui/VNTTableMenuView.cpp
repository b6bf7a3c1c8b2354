/*
 * Hands the event unchanged to the enclosing table, so that the table's own handling picks the row
 * and the menu.
 */
#include "Utilities/ui/VNTTableMenuView.h"

#include "Utilities/ui/NSView+VantoraUtils_TableView.h"

kit::Ref<kit::Menu> VNTTableMenuView::menuForEvent(const kit::Ref<kit::Event>& event) {
    auto table = VantoraUtils_TableView::ancestorTableView(sharedAs<kit::View>());
    return table ? table->menuForEvent(event) : nullptr;
}
