/*
 * Makes, keeps and forgets the accessibility interfaces of views, table rows and cells. A lookup
 * finds an entry by raw address, confirms through its weak reference that the address still means
 * the same object, and otherwise makes an interface, registers it with Qt and stores the id. Walks
 * up and down the tree go through these lookups, so an object is met as the same interface from
 * either side. Entries leave when rows are forgotten, when dead views are swept or when the
 * registry is destroyed, and the id must be deleted in Qt together with its map entry.
 */
#include "qt/accessibility/AccessibleViews.h"

#include <QAccessible>
#include <QWidget>
#include <map>
#include <memory>
#include <tuple>

#include "appkit/DatePicker.h"
#include "appkit/TableRowView.h"
#include "appkit/TableView.h"
#include "appkit/Window.h"
#include "qt/QtDatePickerEditor.h"
#include "qt/QtFieldEditor.h"
#include "qt/QtPlatformPieces.h"
#include "qt/QtPresenter.h"
#include "qt/QtSecureLineEdit.h"
#include "qt/WindowWidget.h"
#include "qt/accessibility/AccessibilityAnnouncer.h"
#include "qt/accessibility/AccessibleSecureEditor.h"
#include "qt/accessibility/AccessibleTable.h"
#include "qt/accessibility/AccessibleTableCell.h"
#include "qt/accessibility/AccessibleTableRow.h"
#include "qt/accessibility/AccessibleView.h"
#include "qt/accessibility/AccessibleWindow.h"
#include "qt/accessibility/ViewDescription.h"

namespace kit::qt {
namespace {

// Qt asks with each class name of the object's meta-object chain. A window's widget has no
// meta-object of its own, so it is asked about as a QWidget; objects of other kinds are not
// cast at all (the browser engine asks about objects that are not whole yet). A secure
// field's editor is asked about by its own class name before Qt's line edit's.
QAccessibleInterface* windowWidgetInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    // The name comes from the object's own meta-object chain, so a match proves the type and a
    // static_cast is enough.
    if (className == QLatin1String(QtSecureLineEdit::staticMetaObject.className())) {
        return new AccessibleSecureEditor(static_cast<QtSecureLineEdit*>(object));
    }
    if (className != QLatin1String("QWidget")) {
        return nullptr;
    }
    // Plain widgets have this name in their chain too, so the cast picks out the window widgets;
    // null leaves the others to Qt.
    if (auto* widget = dynamic_cast<WindowWidget*>(object)) {
        return new AccessibleWindow(widget);
    }
    return nullptr;
}

// Forgets a row's or a cell's interface; a row tells a listening screen reader it is gone
// first (Qt's bridge tells of a destroyed object only while it still answers).
void forgetEntry(long column, QAccessible::Id id) {
    // A negative column marks a row's entry, which is what makes the downcast right. A cell's
    // entry is deleted without an event.
    auto* row = column < 0 ? static_cast<AccessibleTableRow*>(QAccessible::accessibleInterface(id)) : nullptr;
    if (row && AccessibilityAnnouncer::isListened()) {
        row->retire();
        QAccessibleEvent gone(row, QAccessible::ObjectDestroyed);
        AccessibilityAnnouncer::deliver(gone);
    }
    QAccessible::deleteAccessibleInterface(id);
}

}  // namespace

AccessibleViews::AccessibleViews() { QAccessible::installFactory(windowWidgetInterface); }

// The factory is removed first, so that Qt cannot ask it for further window interfaces while the
// kept ones are deleted. Rows go without the event that forgetEntry sends.
AccessibleViews::~AccessibleViews() {
    QAccessible::removeFactory(windowWidgetInterface);
    for (const auto& [key, entry] : views_) {
        QAccessible::deleteAccessibleInterface(entry.second);
    }
    for (const auto& [key, entry] : rows_) {
        QAccessible::deleteAccessibleInterface(entry.second);
    }
}

AccessibleViews* AccessibleViews::shared() {
    auto* pieces = QtPlatformPieces::shared();
    return pieces ? &pieces->accessibleViews() : nullptr;
}

// Bounds are checked against the table as it is now: with 3 rows, row 2 answers and row 3 gives
// null, even if an entry for row 3 is still kept. A column of -1 passes, as it stands for the row
// itself.
QAccessibleInterface* AccessibleViews::tableEntry(const Ref<TableView>& table, long row, long column) {
    if (!table || row < 0 || row >= table->numberOfRows() || column >= table->numberOfColumns()) {
        return nullptr;
    }
    auto key = std::make_tuple(table.get(), row, column);
    auto it = rows_.find(key);
    // A new table can be given the address of one that was freed. The entry counts only if its
    // weak reference leads to this very table; otherwise the old interface is deleted and the
    // entry overwritten.
    if (it != rows_.end() && it->second.first.lock() == table) {
        return QAccessible::accessibleInterface(it->second.second);
    }
    if (it != rows_.end()) {
        QAccessible::deleteAccessibleInterface(it->second.second);
    }
    QAccessibleInterface* made = column < 0 ? static_cast<QAccessibleInterface*>(new AccessibleTableRow(table, row))
                                            : new AccessibleTableCell(table, row, column);
    rows_[key] = {table, QAccessible::registerAccessibleInterface(made)};
    return made;
}

QAccessibleInterface* AccessibleViews::forView(const Ref<View>& view) {
    auto* registry = shared();
    if (!registry || !view) {
        return nullptr;
    }
    // The same address check as for table entries, so a new view never inherits the interface of a
    // dead one.
    auto it = registry->views_.find(view.get());
    if (it != registry->views_.end() && it->second.first.lock() == view) {
        return QAccessible::accessibleInterface(it->second.second);
    }
    if (it != registry->views_.end()) {
        QAccessible::deleteAccessibleInterface(it->second.second);
    }
    // The kind of interface is settled once, when the view is first asked about, and stays for the
    // view's life.
    auto table = std::dynamic_pointer_cast<TableView>(view);
    QAccessibleInterface* made = table ? new AccessibleTable(table) : new AccessibleView(view);
    registry->views_[view.get()] = {view, QAccessible::registerAccessibleInterface(made)};
    return made;
}

QAccessibleInterface* AccessibleViews::forRow(const Ref<TableView>& table, long row) {
    auto* registry = shared();
    return registry ? registry->tableEntry(table, row, -1) : nullptr;
}

// A negative column is refused here, because tableEntry would take it for the row.
QAccessibleInterface* AccessibleViews::forCell(const Ref<TableView>& table, long row, long column) {
    auto* registry = shared();
    return registry && column >= 0 ? registry->tableEntry(table, row, column) : nullptr;
}

// Window interfaces are not in the maps: Qt makes them through the factory on the first query and
// keeps them by widget.
QAccessibleInterface* AccessibleViews::forWindow(const Ref<Window>& window) {
    auto* presenter = QtPresenter::shared();
    auto* widget = presenter && window ? presenter->widgetForWindow(window) : nullptr;
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// Climbs from the superview and stops at the first table or exposed ancestor. The table is tested
// before exposure, as it would otherwise be named the parent of everything in its cells. A button
// at row 2, column 0 gets that cell, a view in row 2 without a column gets the row, and a view
// outside the rows gets the table.
QAccessibleInterface* AccessibleViews::parentOf(const Ref<View>& view) {
    for (auto above = view ? view->superview() : nullptr; above; above = above->superview()) {
        if (auto table = std::dynamic_pointer_cast<TableView>(above)) {
            const long row = table->rowForView(view);
            const long column = table->columnForView(view);
            if (row >= 0) {
                return column >= 0 ? forCell(table, row, column) : forRow(table, row);
            }
            return forView(table);
        }
        if (ViewDescription::isExposed(above)) {
            return forView(above);
        }
    }
    // Without an exposed ancestor the view hangs straight from its window.
    return view ? forWindow(view->window()) : nullptr;
}

std::vector<QAccessibleInterface*> AccessibleViews::interfacesOf(const std::vector<Ref<View>>& views) {
    std::vector<QAccessibleInterface*> interfaces;
    for (const auto& view : views) {
        if (!standIn(view)) {
            interfaces.push_back(forView(view));
        }
    }
    return interfaces;
}

// The shared field editor counts only while it is visible and edits this very view. Failing that,
// a date picker is asked for its own editor.
QWidget* AccessibleViews::standIn(const Ref<View>& view) {
    QWidget* editor = nullptr;
    auto* fieldEditor = QtFieldEditor::shared();
    if (auto* current = fieldEditor ? fieldEditor->currentEditor() : nullptr;
        current && current->isVisible() && fieldEditor->editedControl() == view) {
        editor = current;
    } else if (auto picker = std::dynamic_pointer_cast<DatePicker>(view)) {
        editor = QtDatePickerEditor::editorFor(picker);
    }
    // The editor is named as the view it stands for, whenever it is asked about.
    if (editor) {
        // The name is set only when it differs, since setting it can raise a name change event and
        // this runs on each lookup.
        if (const QString name = ViewDescription::name(view); editor->accessibleName() != name) {
            editor->setAccessibleName(name);
        }
    }
    return editor;
}

void AccessibleViews::markAnnounced(const Ref<View>& view) {
    if (auto* registry = shared(); registry && view) {
        registry->announced_[view.get()] = view;
    }
}

// Comparing the locked reference keeps a new view at a reused address from being taken for an
// alert.
bool AccessibleViews::isAnnounced(const Ref<View>& view) {
    auto* registry = shared();
    if (!registry || !view) {
        return false;
    }
    auto it = registry->announced_.find(view.get());
    return it != registry->announced_.end() && it->second.lock() == view;
}

// An unexposed box holding two fields, placed between two buttons, gives button, field, field,
// button. A hidden subview drops its whole branch. An exposed one is not entered, as its own
// interface lists what lies below it.
std::vector<Ref<View>> AccessibleViews::childrenOf(const Ref<View>& view) {
    std::vector<Ref<View>> children;
    if (!view) {
        return children;
    }
    for (const auto& subview : view->subviews()) {
        if (subview->isHidden()) {
            continue;
        }
        if (ViewDescription::isExposed(subview)) {
            children.push_back(subview);
        } else {
            auto below = childrenOf(subview);
            children.insert(children.end(), below.begin(), below.end());
        }
    }
    return children;
}

// Searches the given level only, and where rectangles overlap the earlier one wins. Entries are
// tested for null because forView can give none and interfacesOf does not filter them out.
QAccessibleInterface* AccessibleViews::childAt(const std::vector<QAccessibleInterface*>& children, int x, int y) {
    for (auto* child : children) {
        if (child && child->rect().contains(x, y)) {
            return child;
        }
    }
    return nullptr;
}

// Converts from the view to its widget, then to the screen. Only the corner is mapped: a rectangle
// at (10, 20) in a widget whose corner is at (400, 300) lands at (410, 320) with its size
// unchanged.
QRect AccessibleViews::screenRect(const Ref<View>& view, const Rect& rect) {
    auto* presenter = QtPresenter::shared();
    auto window = view ? view->window() : nullptr;
    auto* widget = presenter && window && window->isVisible() ? presenter->widgetForWindow(window) : nullptr;
    if (!widget) {
        return {};
    }
    const QRect inWidget = presenter->rectInWidget(view, rect);
    return QRect(widget->mapToGlobal(inWidget.topLeft()), inWidget.size());
}

// The table serves only as an address to compare and is not read.
void AccessibleViews::forgetRows(const TableView* table) {
    auto* registry = shared();
    if (!registry) {
        return;
    }
    for (auto it = registry->rows_.begin(); it != registry->rows_.end();) {
        if (std::get<0>(it->first) == table) {
            forgetEntry(std::get<2>(it->first), it->second.second);
            it = registry->rows_.erase(it);
        } else {
            ++it;
        }
    }
}

// Sweeps the three maps: interfaces of dead views, their announced marks, and row entries that no
// longer have a row.
void AccessibleViews::forgetDeadViews() {
    auto* registry = shared();
    if (!registry) {
        return;
    }
    for (auto it = registry->views_.begin(); it != registry->views_.end();) {
        if (it->second.first.expired()) {
            QAccessible::deleteAccessibleInterface(it->second.second);
            it = registry->views_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(registry->announced_, [](const auto& entry) { return entry.second.expired(); });
    for (auto it = registry->rows_.begin(); it != registry->rows_.end();) {
        auto table = it->second.first.lock();
        // A table that shrank from 5 rows to 3 loses its entries for rows 3 and 4, while those for
        // rows 0 to 2 remain.
        if (!table || std::get<1>(it->first) >= table->numberOfRows()) {
            forgetEntry(std::get<2>(it->first), it->second.second);
            it = registry->rows_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kit::qt
