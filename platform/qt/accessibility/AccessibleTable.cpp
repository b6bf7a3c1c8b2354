/*
 * Answers a screen reader from the live table, keeping no copy of its rows or selection. Row and
 * cell objects are fetched by index through AccessibleViews, so the child tree and the table
 * interface lead to the same rows. Counts and selection queries give zero, empty or false once the
 * table is gone, and a change of selection goes to the table first and then asks for a frame.
 */
#include "qt/accessibility/AccessibleTable.h"

#include "appkit/TableView.h"
#include "qt/QtPresenter.h"
#include "qt/accessibility/AccessibleTableRow.h"
#include "qt/accessibility/AccessibleViews.h"

namespace kit::qt {

AccessibleTable::AccessibleTable(const Ref<TableView>& table) : AccessibleView(table) {}

// The unchecked cast relies on the constructor, which takes nothing but a TableView; a null view
// stays null.
Ref<TableView> AccessibleTable::table() const { return std::static_pointer_cast<TableView>(view()); }

void* AccessibleTable::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        // The caller gets a bare void pointer, so it must already point at the table interface's
        // part of this object; a plain this would address another base.
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return AccessibleView::interface_cast(type);
}

QAccessibleInterface* AccessibleTable::childAt(int x, int y) const {
    auto t = table();
    const QRect area = rect();
    if (!t || !area.contains(x, y)) {
        return nullptr;
    }
    // The point in the table's coordinates: its visible part starts at the area's top left.
    const Rect shown = t->visibleRect();
    // With the area at (100, 50) and the visible part starting at (0, 200), the screen point (110,
    // 60) becomes (10, 210) in the table.
    const long row = t->rowAtPoint({shown.minX() + (x - area.left()), shown.minY() + (y - area.top())});
    return row >= 0 ? AccessibleViews::forRow(t, row) : nullptr;
}

QAccessibleInterface* AccessibleTable::child(int index) const { return AccessibleViews::forRow(table(), index); }

int AccessibleTable::childCount() const { return rowCount(); }

int AccessibleTable::indexOfChild(const QAccessibleInterface* child) const {
    auto* row = dynamic_cast<const AccessibleTableRow*>(child);
    // Matches by table and index, not by pointer. A retired row still answers with its old index
    // while its table lives.
    return row && row->table() == table() && row->isValid() ? int(row->row()) : -1;
}

QAccessibleInterface* AccessibleTable::cellAt(int row, int column) const {
    return AccessibleViews::forCell(table(), row, column);
}

int AccessibleTable::selectedCellCount() const { return selectedRowCount() * columnCount(); }

QList<QAccessibleInterface*> AccessibleTable::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
        for (int column = 0; column < columnCount(); ++column) {
            cells.append(cellAt(row, column));
        }
    }
    return cells;
}

QString AccessibleTable::columnDescription(int column) const {
    auto t = table();
    // The range is checked before the cast, which would turn -1 into a huge index.
    return t && column >= 0 && column < t->numberOfColumns()
               ? QString::fromStdString(t->tableColumns()[std::size_t(column)]->title())
               : QString();
}

int AccessibleTable::selectedRowCount() const {
    auto t = table();
    return t ? int(t->numberOfSelectedRows()) : 0;
}

int AccessibleTable::columnCount() const {
    auto t = table();
    return t ? int(t->numberOfColumns()) : 0;
}

int AccessibleTable::rowCount() const {
    auto t = table();
    return t ? int(t->numberOfRows()) : 0;
}

QList<int> AccessibleTable::selectedRows() const {
    QList<int> rows;
    if (auto t = table()) {
        for (auto row : t->selectedRowIndexes()) {
            rows.append(int(row));
        }
    }
    return rows;
}

bool AccessibleTable::isRowSelected(int row) const {
    auto t = table();
    return t && t->isRowSelected(row);
}

bool AccessibleTable::selectRow(int row) {
    auto t = table();
    if (!t || row < 0 || row >= t->numberOfRows()) {
        return false;
    }
    // Where several rows may be selected, the row joins the selection; otherwise it replaces it.
    t->selectRowIndexes(IndexSet(std::size_t(row)), t->allowsMultipleSelection());
    t->scrollRowToVisible(row);
    QtPresenter::shared()->setNeedsFrame();
    return true;
}

bool AccessibleTable::unselectRow(int row) {
    auto t = table();
    if (!t || !t->isRowSelected(row)) {
        return false;
    }
    t->deselectRow(row);
    QtPresenter::shared()->setNeedsFrame();
    return true;
}

// A row object keeps the index it was made with: after an insertion at 2, the object for 5 would
// describe what was row 4. The event's range is not consulted; the whole table's rows are
// forgotten.
void AccessibleTable::modelChange(QAccessibleTableModelChangeEvent*) { AccessibleViews::forgetRows(table().get()); }

}  // namespace kit::qt
