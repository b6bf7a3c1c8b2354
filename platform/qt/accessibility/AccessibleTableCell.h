#pragma once

#include <QAccessible>
#include <vector>

#include "foundation/Object.h"

namespace kit {
class TableView;
class View;
}  // namespace kit

namespace kit::qt {

// One cell of a table by its row and column: its text is what its view shows, its objects
// are the controls in it (a row's tool buttons). Its view is made when asked for, as for
// the row.
class AccessibleTableCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    AccessibleTableCell(const Ref<TableView>& table, long row, long column);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return int(column_); }
    int rowIndex() const override { return int(row_); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    // The cell's view, made when the row has none.
    Ref<View> cellView() const;
    std::vector<QAccessibleInterface*> children() const;

    WeakRef<TableView> table_;
    long row_;
    long column_;
};

}  // namespace kit::qt
