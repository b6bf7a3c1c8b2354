#pragma once

#include <QPointer>
#include <string>

#include "appkit/Menu.h"

class QMenuBar;
class QWidget;

namespace kit {
class Window;
}

namespace kit::qt {

// The application's main menu as the menu bar at the top of a window's widget. A main
// menu whose items all have submenus gives one bar menu per item; any other main menu
// shows as one bar menu with its title. The bar follows the model: validated in every
// frame, rebuilt when the main menu or its items' titles, visibility, enabled state or key
// equivalents changed, so that the shortcuts of enabled items work while the menus are
// closed; a chosen item is chosen in the model.
class QtMenuBar {
public:
    explicit QtMenuBar(QWidget& widget);
    ~QtMenuBar();

    // Whether the window shows the application's menu: a top-level window that can be
    // minimised (the main window), not a sheet, a panel or a small dialog.
    static bool showsIn(const Window& window);

    // Takes the model's main menu as it stands now.
    void sync();
    // The height the bar takes at the top of the widget; 0 while there is no main menu.
    int height() const;
    void setWidth(int width);

private:
    void rebuild(const Ref<Menu>& mainMenu);
    bool isOpen() const;

    QWidget& widget_;
    QPointer<QMenuBar> bar_;
    WeakRef<Menu> shown_;
    std::string shownState_;
};

}  // namespace kit::qt
