#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

#include "PresenterTestSupport.h"

namespace kit::qt::testing {

// A presenter test that works Qt's menus as the user does; a menu a test leaves open is
// closed after it.
class MenuTest : public PresenterTest {
protected:
    void TearDown() override;

    // The menu that is open now; none while no menu is.
    static QMenu* openMenu();
    // The menu's action with the title; none when it has no such action.
    static QAction* actionTitled(QMenu* menu, const QString& title);
    // Clicks the action in the open menu.
    static void choose(QMenu* menu, QAction* action);
};

}  // namespace kit::qt::testing
