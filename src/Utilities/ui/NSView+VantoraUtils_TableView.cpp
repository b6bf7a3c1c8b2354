/*
 * Finds the table cell or the table around a view by handing the wanted class to the shared
 * ancestor search.
 */
#include "Utilities/ui/NSView+VantoraUtils_TableView.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

namespace VantoraUtils_TableView {

kit::Ref<kit::TableCellView> ancestorCellView(const kit::Ref<kit::View>& view) {
    return VantoraUtils::ancestorViewWithClass<kit::TableCellView>(view);
}

kit::Ref<kit::TableView> ancestorTableView(const kit::Ref<kit::View>& view) {
    return VantoraUtils::ancestorViewWithClass<kit::TableView>(view);
}

}  // namespace VantoraUtils_TableView
