#pragma once

#include "qt/accessibility/AccessibleView.h"

namespace kit {
class TableView;
}

namespace kit::qt {

// A table as an accessible table: its objects are its rows (AccessibleTableRow), each with
// its cells, whatever rows the table has views for at the moment; a screen reader reads the
// row count, the selected rows and any cell, and can select rows.
class AccessibleTable : public AccessibleView, public QAccessibleTableInterface {
public:
    explicit AccessibleTable(const Ref<TableView>& table);

    void* interface_cast(QAccessible::InterfaceType type) override;
    // The rows, each made only when asked for: a list may hold thousands.
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    Ref<TableView> table() const;
};

}  // namespace kit::qt
