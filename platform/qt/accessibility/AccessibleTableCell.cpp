/*
 * Answers for one cell, holding just a weak reference to the table and a fixed row and column.
 * Text, rectangle and children come from the cell's view, fetched anew on each call, while parent
 * and state go through the row's object. Once the table is gone or has shrunk past the cell, there
 * is no view to answer from.
 */
#include "qt/accessibility/AccessibleTableCell.h"

#include <algorithm>

#include "appkit/TableView.h"
#include "qt/accessibility/AccessibleViews.h"
#include "qt/accessibility/ViewDescription.h"

namespace kit::qt {

AccessibleTableCell::AccessibleTableCell(const Ref<TableView>& table, long row, long column)
    : table_(table), row_(row), column_(column) {}

bool AccessibleTableCell::isValid() const {
    auto table = table_.lock();
    return table && row_ < table->numberOfRows() && column_ < table->numberOfColumns();
}

Ref<View> AccessibleTableCell::cellView() const {
    auto table = table_.lock();
    // The true asks the table to make a missing view, so even reading a name can create views. The
    // local reference keeps the table alive between the check and the call.
    return isValid() ? table->viewAtColumn(column_, row_, true) : nullptr;
}

QWindow* AccessibleTableCell::window() const {
    auto* table = this->table();
    return table ? table->window() : nullptr;
}

std::vector<QAccessibleInterface*> AccessibleTableCell::children() const {
    return AccessibleViews::interfacesOf(AccessibleViews::childrenOf(cellView()));
}

QAccessibleInterface* AccessibleTableCell::childAt(int x, int y) const {
    return AccessibleViews::childAt(children(), x, y);
}

QAccessibleInterface* AccessibleTableCell::parent() const { return AccessibleViews::forRow(table_.lock(), row_); }

QAccessibleInterface* AccessibleTableCell::child(int index) const {
    auto all = children();
    return index >= 0 && std::size_t(index) < all.size() ? all[std::size_t(index)] : nullptr;
}

int AccessibleTableCell::childCount() const { return int(children().size()); }

int AccessibleTableCell::indexOfChild(const QAccessibleInterface* child) const {
    auto all = children();
    // Compares pointers, so it depends on AccessibleViews handing out the same object for the same
    // view each time.
    auto it = std::find(all.begin(), all.end(), child);
    return it == all.end() ? -1 : int(it - all.begin());
}

QString AccessibleTableCell::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? ViewDescription::visibleText(cellView()) : QString();
}

QRect AccessibleTableCell::rect() const {
    auto view = cellView();
    return view ? AccessibleViews::screenRect(view, view->bounds()) : QRect();
}

QAccessible::State AccessibleTableCell::state() const {
    auto* row = AccessibleViews::forRow(table_.lock(), row_);
    // No row object means the cell has nothing to describe, and the state says so through the
    // invalid flag.
    if (!row) {
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    auto state = row->state();
    // Selection and visibility are taken over from the row, but focus stays with it: a focused row
    // of three cells would otherwise report four focused objects.
    state.focused = false;
    return state;
}

void* AccessibleTableCell::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
}

bool AccessibleTableCell::isSelected() const {
    auto table = table_.lock();
    return table && table->isRowSelected(row_);
}

QAccessibleInterface* AccessibleTableCell::table() const { return AccessibleViews::forView(table_.lock()); }

}  // namespace kit::qt
