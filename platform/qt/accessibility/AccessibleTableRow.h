#pragma once

#include <QAccessible>

#include "foundation/Object.h"

namespace kit {
class TableView;
}

namespace kit::qt {

// One row of a table by its index: its text is what its cells show, its objects are its
// cells. The row's views are made when the screen reader asks about a row that has none
// (one scrolled out of sight), as the table makes them when it scrolls there.
class AccessibleTableRow : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleTableRow(const Ref<TableView>& table, long row);

    Ref<TableView> table() const { return table_.lock(); }
    long row() const { return row_; }
    // The row moved or went: the object stands for no row any more, and only answers, empty,
    // while a screen reader is told it is gone.
    void retire() { retired_ = true; }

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
    QAccessible::Role role() const override { return QAccessible::Row; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Selects the row as a click on it does.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override { return {}; }

private:
    bool standsForRow() const;

    WeakRef<TableView> table_;
    long row_;
    bool retired_ = false;
};

}  // namespace kit::qt
