/*
 * Presents a window as one flat list: first the interfaces of its model views, then those of the
 * Qt widgets placed directly in it. Count, index and hit tests build that list afresh, so their
 * answers fit together only while the content stays the same. Focus is taken from the model's
 * first responder, with Qt's own answer as the fallback.
 */
#include "qt/accessibility/AccessibleWindow.h"

#include <algorithm>

#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/WindowWidget.h"
#include "qt/accessibility/AccessibleViews.h"
#include "qt/accessibility/ViewDescription.h"

namespace kit::qt {

// The role is chosen once, from whether the window is a sheet when the interface is made.
AccessibleWindow::AccessibleWindow(WindowWidget* widget)
    : QAccessibleWidget(widget, widget->window() && widget->window()->isSheet() ? QAccessible::Dialog
                                                                                : QAccessible::Window) {}

// The cast holds because the constructor accepts nothing but a WindowWidget.
WindowWidget* AccessibleWindow::windowWidget() const { return static_cast<WindowWidget*>(widget()); }

std::vector<QAccessibleInterface*> AccessibleWindow::children() const {
    std::vector<QAccessibleInterface*> interfaces;
    auto window = windowWidget()->window();
    if (auto content = window ? window->contentView() : nullptr) {
        // An exposed content view is itself the single object here; otherwise the objects below it
        // take its place.
        interfaces = AccessibleViews::interfacesOf(ViewDescription::isExposed(content)
                                                       ? std::vector<Ref<View>>{content}
                                                       : AccessibleViews::childrenOf(content));
    }
    // Sheets are windows of their own. The Qt editors over fields and date pickers are here,
    // in place of the views they stand for.
    for (auto* child : windowWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisible()) {
            if (auto* interface = QAccessible::queryAccessibleInterface(child)) {
                interfaces.push_back(interface);
            }
        }
    }
    return interfaces;
}

QAccessibleInterface* AccessibleWindow::child(int index) const {
    auto all = children();
    return index >= 0 && std::size_t(index) < all.size() ? all[std::size_t(index)] : nullptr;
}

int AccessibleWindow::childCount() const { return int(children().size()); }

int AccessibleWindow::indexOfChild(const QAccessibleInterface* child) const {
    auto all = children();
    auto it = std::find(all.begin(), all.end(), child);
    return it == all.end() ? -1 : int(it - all.begin());
}

QAccessibleInterface* AccessibleWindow::childAt(int x, int y) const {
    return AccessibleViews::childAt(children(), x, y);
}

QAccessibleInterface* AccessibleWindow::focusChild() const {
    auto window = windowWidget()->window();
    auto focused = window ? std::dynamic_pointer_cast<View>(window->firstResponder()) : nullptr;
    // The editor comes first because a view being edited is left out of the children, and
    // reporting that view would name an object missing from the list.
    if (auto* editor = AccessibleViews::standIn(focused)) {
        return QAccessible::queryAccessibleInterface(editor);
    }
    if (focused && ViewDescription::isExposed(focused)) {
        return AccessibleViews::forView(focused);
    }
    return QAccessibleWidget::focusChild();
}

}  // namespace kit::qt
