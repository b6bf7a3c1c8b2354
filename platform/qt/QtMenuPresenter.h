#pragma once

#include <QPoint>
#include <optional>

#include "appkit/Menu.h"

namespace kit::qt {

// Shows the menus the model opens (context menus, row menus, pop-up buttons) as QMenus
// while the presenter runs. Each item's title, state, key equivalent and enabled state
// come from the model as it stands when the menu opens (after its validation); a chosen
// item is chosen in the model, and a menu closed without a choice cancels the model's
// tracking. Submenus are validated as they open.
class QtMenuPresenter {
public:
    QtMenuPresenter();
    // Gives the menus back to the model alone (they stay open until chosen in code).
    ~QtMenuPresenter();
    QtMenuPresenter(const QtMenuPresenter&) = delete;
    QtMenuPresenter& operator=(const QtMenuPresenter&) = delete;

private:
    static std::optional<long> open(const Ref<Menu>& menu);
    // Where the menu opens on the screen: the model's location in its view, else the pointer.
    static QPoint screenPosition(const Menu::PopUp& popUp);
};

}  // namespace kit::qt
