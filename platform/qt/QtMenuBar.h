#pragma once

#include <QPointer>
#include <utility>
#include <vector>

#include "appkit/Menu.h"

class QMenuBar;
class QWidget;

namespace kit {
class Window;
}

namespace kit::qt {

class QtLiveMenu;

// The application's main menu as the menu bar at the top of a window's widget. A main
// menu whose items all have submenus gives one bar menu per item; any other main menu
// shows as one bar menu with its title. The bar follows the model: its menus are made anew
// only when the list of menus changed and no chosen item's action runs; their items are
// validated and updated in place as a menu opens and before Qt looks up a key's shortcut,
// so that the shortcuts of enabled items work while the menus are closed. A chosen item is
// chosen in the model.
class QtMenuBar {
public:
    // One menu of the bar: a main menu's item with its submenu, or the main menu itself.
    struct BarMenu {
        WeakRef<MenuItem> item;
        WeakRef<Menu> menu;
    };

    explicit QtMenuBar(QWidget& widget);
    ~QtMenuBar();

    // Whether the window shows the application's menu: a top-level window that can be
    // minimised (the main window), not a sheet, a panel or a small dialog.
    static bool showsIn(const Window& window);

    // Takes the model's list of menus and their titles as they stand now.
    void sync();
    // Validates the items of the closed menus and shows them as they stand now.
    void validate();
    // The height the bar takes at the top of the widget; 0 while there is no main menu.
    int height() const;
    void setWidth(int width);

private:
    bool matches(const std::vector<BarMenu>& menus) const;
    void rebuild(const std::vector<BarMenu>& menus);
    bool isOpen() const;

    QWidget& widget_;
    QPointer<QMenuBar> bar_;
    std::vector<std::pair<BarMenu, QtLiveMenu*>> shown_;
};

}  // namespace kit::qt
