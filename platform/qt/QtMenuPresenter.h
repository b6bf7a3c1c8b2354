#pragma once

#include <QPoint>
#include <QString>
#include <optional>

#include "appkit/Menu.h"

class QMenu;
class QWidget;

namespace kit::qt {

// Shows the menus the model opens (context menus, row menus, pop-up buttons) as QMenus
// while the presenter runs. Each item's title, state, key equivalent and enabled state
// come from the model as it stands when the menu opens (after its validation); a chosen
// item is chosen in the model, and a menu closed without a choice cancels the model's
// tracking. Submenus are validated as they open.
class QtMenuPresenter {
public:
    static void install();
    // Gives the menus back to the model alone (they stay open until chosen in code).
    static void uninstall();

    // A QMenu of the model's menu, owned by the parent; its actions choose the model's items.
    static QMenu* buildMenu(const Ref<Menu>& menu, QWidget* parent);
    // The same, validated and filled anew each time it opens (submenus, a menu bar's menus).
    static QMenu* buildLiveMenu(const Ref<Menu>& menu, const QString& title, QWidget* parent);

private:
    static std::optional<long> open(const Ref<Menu>& menu);
    // Where the menu opens on the screen: the model's location in its view, else the pointer.
    static QPoint screenPosition(const Menu::PopUp& popUp);
    static void fill(QMenu& qmenu, const Ref<Menu>& menu);
};

}  // namespace kit::qt
