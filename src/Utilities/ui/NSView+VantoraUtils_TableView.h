#pragma once

#include "appkit/TableCellView.h"
#include "appkit/TableView.h"

// Where a view sits in a table. Main thread only.
namespace VantoraUtils_TableView {

// The nearest enclosing cell view; none.
kit::Ref<kit::TableCellView> ancestorCellView(const kit::Ref<kit::View>& view);
// The nearest enclosing table; none.
kit::Ref<kit::TableView> ancestorTableView(const kit::Ref<kit::View>& view);

}  // namespace VantoraUtils_TableView
