#pragma once

#include <QAccessible>
#include <QRect>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "appkit/Rect.h"
#include "foundation/Object.h"
#include "qt/accessibility/AccessibilityAnnouncer.h"

class QAccessibleInterface;
class QWidget;

namespace kit {
class View;
class TableView;
class Window;
}  // namespace kit

namespace kit::qt {

// The model's views as Qt accessibility objects, which Qt hands to the desktop's screen
// reader (AT-SPI on Linux): a factory gives each window widget its accessible window, whose
// tree holds the views that a person perceives or acts on (plain containers are passed
// through), with tables as rows and cells. The interfaces are made as the screen reader asks
// for them and kept while their views live; an announcer tells the screen reader what
// changed. Main thread only, while the presenter runs; the static functions answer for the
// running presenter's instance.
class AccessibleViews {
public:
    // Window widgets get their accessible windows from construction; destroyed, the
    // interfaces made are forgotten and Qt asks no more.
    AccessibleViews();
    ~AccessibleViews();
    AccessibleViews(const AccessibleViews&) = delete;
    AccessibleViews& operator=(const AccessibleViews&) = delete;

    // The interface of the view, of a table's row or of one of its cells (made on the first
    // request); none for a view that is gone.
    static QAccessibleInterface* forView(const Ref<View>& view);
    static QAccessibleInterface* forRow(const Ref<TableView>& table, long row);
    static QAccessibleInterface* forCell(const Ref<TableView>& table, long row, long column);
    // The interface of the window's widget; none while the window is not shown.
    static QAccessibleInterface* forWindow(const Ref<Window>& window);
    // The object the view's object hangs from: the nearest exposed ancestor, the table cell
    // or row it sits in, or its window.
    static QAccessibleInterface* parentOf(const Ref<View>& view);
    // The objects below the view, in order: its showing subviews that are exposed and, for
    // each one passed through, the objects below that one.
    static std::vector<Ref<View>> childrenOf(const Ref<View>& view);
    // The interfaces of the views as objects of the tree: a view with a Qt editor over it
    // (a field being edited, a date picker) is left out, as its editor stands for it among the
    // window's widgets.
    static std::vector<QAccessibleInterface*> interfacesOf(const std::vector<Ref<View>>& views);
    // The Qt editor that stands for the view while it shows over it, named as the view; none
    // for other views.
    static QWidget* standIn(const Ref<View>& view);
    // A view that the model asked to be read out (an error under a form) is an alert from
    // then on, for as long as it lives.
    static void markAnnounced(const Ref<View>& view);
    static bool isAnnounced(const Ref<View>& view);
    // The first of the interfaces whose screen rectangle holds the point.
    static QAccessibleInterface* childAt(const std::vector<QAccessibleInterface*>& children, int x, int y);
    // A rectangle of the view on the screen; empty for a view outside a shown window.
    static QRect screenRect(const Ref<View>& view, const Rect& rect);

    // Forgets the interfaces of a table's rows and cells (its rows changed places) and of
    // views that are gone (and that the views were announced); Qt's cache of them is cleaned
    // with them. A screen reader that listens is told that each row object it may know is gone.
    static void forgetRows(const TableView* table);
    static void forgetDeadViews();

private:
    // The running presenter's instance; none while the presenter does not run.
    static AccessibleViews* shared();
    // The interface of a table's row (column -1) or cell, made on the first request.
    QAccessibleInterface* tableEntry(const Ref<TableView>& table, long row, long column);

    // The interfaces made so far, by view and by table row and column (-1 for the row
    // itself); Qt owns them once registered, and deletes them when asked to forget them.
    std::map<const View*, std::pair<WeakRef<View>, QAccessible::Id>> views_;
    std::map<std::tuple<const TableView*, long, long>, std::pair<WeakRef<TableView>, QAccessible::Id>> rows_;
    std::map<const View*, WeakRef<View>> announced_;
    AccessibilityAnnouncer announcer_;
};

}  // namespace kit::qt
