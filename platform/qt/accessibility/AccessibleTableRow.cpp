/*
 * Answers for one row by its index, reading the live table through a weak reference. Questions
 * about content pass through standsForRow, so a retired or out-of-range row has no children, text,
 * rectangle or actions, and its state is invalid. A press is queued on the event loop and reaches
 * the table as a user's click.
 */
#include "qt/accessibility/AccessibleTableRow.h"

#include <QApplication>
#include <QTimer>

#include "appkit/TableView.h"
#include "qt/QtPresenter.h"
#include "qt/accessibility/AccessibleViews.h"
#include "qt/accessibility/ViewDescription.h"

namespace kit::qt {

AccessibleTableRow::AccessibleTableRow(const Ref<TableView>& table, long row) : table_(table), row_(row) {}

bool AccessibleTableRow::standsForRow() const {
    auto table = table_.lock();
    return table && !retired_ && row_ < table->numberOfRows();
}

// Retired and out of range differ here. Row 9 of a table cut to 5 rows is invalid, but once
// retired it counts as valid for as long as the table exists, so it can still be asked about while
// its removal is told.
bool AccessibleTableRow::isValid() const { return retired_ ? !table_.expired() : standsForRow(); }

QWindow* AccessibleTableRow::window() const {
    auto* table = parent();
    return table ? table->window() : nullptr;
}

QAccessibleInterface* AccessibleTableRow::childAt(int x, int y) const {
    std::vector<QAccessibleInterface*> cells;
    for (int column = 0; column < childCount(); ++column) {
        cells.push_back(child(column));
    }
    return AccessibleViews::childAt(cells, x, y);
}

QAccessibleInterface* AccessibleTableRow::parent() const { return AccessibleViews::forView(table_.lock()); }

QAccessibleInterface* AccessibleTableRow::child(int index) const {
    return AccessibleViews::forCell(table_.lock(), row_, index);
}

int AccessibleTableRow::childCount() const {
    auto table = table_.lock();
    // A true standsForRow also proves that the table is not null, and the local reference holds it
    // for the call.
    return standsForRow() ? int(table->numberOfColumns()) : 0;
}

int AccessibleTableRow::indexOfChild(const QAccessibleInterface* child) const {
    for (int column = 0; column < childCount(); ++column) {
        // Found by identity: forCell has to return the same object for the same cell, or no column
        // matches.
        if (this->child(column) == child) {
            return column;
        }
    }
    return -1;
}

QString AccessibleTableRow::text(QAccessible::Text t) const {
    auto table = table_.lock();
    if (t != QAccessible::Name || !standsForRow()) {
        return {};
    }
    return ViewDescription::visibleText(table->rowViewAtRow(row_, true));
}

QRect AccessibleTableRow::rect() const {
    auto table = table_.lock();
    return standsForRow() ? AccessibleViews::screenRect(table, table->rectOfRow(row_)) : QRect();
}

QAccessible::State AccessibleTableRow::state() const {
    QAccessible::State state;
    auto table = table_.lock();
    if (!standsForRow()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.selected = table->isRowSelected(row_);
    // The keyboard focus is on the table view, so a row reports it only when it is selected in a
    // focused table.
    state.focused = state.selected && ViewDescription::isFocused(table);
    state.invisible = !ViewDescription::isShowing(table);
    // A row scrolled out of the table's visible part is there but not on the screen.
    state.offscreen = !table->visibleRect().intersects(table->rectOfRow(row_));
    return state;
}

void* AccessibleTableRow::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList AccessibleTableRow::actionNames() const {
    return standsForRow() ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList();
}

void AccessibleTableRow::doAction(const QString& actionName) {
    if (actionName != QAccessibleActionInterface::pressAction()) {
        return;
    }
    // The click runs after this call has returned, when this object may be gone, so the lambda
    // captures the weak table and the index instead of this.
    const WeakRef<TableView> weak = table_;
    const long row = row_;
    QTimer::singleShot(0, qApp, [weak, row] {
        auto table = weak.lock();
        // Rows can go before the timer fires: a press on row 4 does nothing if only 4 rows are
        // left by then.
        if (table && row < table->numberOfRows()) {
            table->userClickRow(row);
            table->scrollRowToVisible(row);
            QtPresenter::shared()->setNeedsFrame();
        }
    });
}

}  // namespace kit::qt
