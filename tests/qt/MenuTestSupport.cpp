/*
 * Reaches Qt's menus through the application's active pop-up and clicks them by position.
 */
#include "MenuTestSupport.h"

#include <QApplication>
#include <QTest>

namespace kit::qt::testing {

void MenuTest::TearDown() {
    // Closed before the base class tears down.
    if (auto* open = openMenu()) {
        open->close();
    }
    PresenterTest::TearDown();
}

// Also null while the active pop-up is another kind of widget.
QMenu* MenuTest::openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

QAction* MenuTest::actionTitled(QMenu* menu, const QString& title) {
    for (auto* action : menu->actions()) {
        if (action->text() == title) {
            return action;
        }
    }
    return nullptr;
}

void MenuTest::choose(QMenu* menu, QAction* action) {
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

}  // namespace kit::qt::testing
