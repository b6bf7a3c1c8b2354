#include "qt/QtMenuPresenter.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "appkit/Event.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/QtLiveMenu.h"
#include "qt/QtPresenter.h"

namespace kit::qt {

QtMenuPresenter::QtMenuPresenter() { Menu::setTrackingHandler(&QtMenuPresenter::open); }

QtMenuPresenter::~QtMenuPresenter() { Menu::setTrackingHandler(nullptr); }

QPoint QtMenuPresenter::screenPosition(const Menu::PopUp& popUp) {
    auto view = popUp.view.lock();
    auto* presenter = QtPresenter::shared();
    if (!view || !presenter || !view->window()) {
        return QCursor::pos();
    }
    QWidget* widget = presenter->widgetForWindow(view->window());
    QRect rect = presenter->rectInWidget(view);
    if (!widget || rect.isEmpty()) {
        return QCursor::pos();
    }
    Rect bounds = view->bounds();
    double x = popUp.location.x - bounds.minX();
    double y = popUp.location.y - bounds.minY();
    if (!view->isFlipped()) {
        y = rect.height() - y;
    }
    return widget->mapToGlobal(QPoint(rect.left() + int(x), rect.top() + int(y)));
}

std::optional<long> QtMenuPresenter::open(const Ref<Menu>& menu) {
    const auto& popUp = menu->lastPopUp();
    if (!QtPresenter::shared() || !popUp) {
        return std::nullopt;
    }
    QWidget* parent = nullptr;
    if (auto view = popUp->view.lock(); view && view->window()) {
        parent = QtPresenter::shared()->widgetForWindow(view->window());
    }
    QMenu* qmenu = new QtLiveMenu(menu, QString::fromStdString(menu->title()), parent);
    qmenu->setAttribute(Qt::WA_DeleteOnClose);
    // A menu made for this pop-up alone (a row's) has no other owner: the shown menu keeps it
    // until it is gone, so that it stays open and a choice reaches it.
    QObject::connect(qmenu, &QObject::destroyed, [kept = menu] {});
    WeakRef<Menu> weakMenu = menu;
    // Qt hides the menu before it triggers the chosen action; the model closes its tracking
    // either way, and a choice still goes through after.
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [weakMenu] {
        if (auto closed = weakMenu.lock()) {
            closed->cancelTracking();
        }
    });
    // A menu the model closes in code (cancelTracking) closes on the screen after that frame.
    auto* presenter = QtPresenter::shared();
    const int observer = presenter->addFrameObserver([shown = QPointer<QMenu>(qmenu), weakMenu] {
        auto open = weakMenu.lock();
        if (shown && shown->isVisible() && (!open || !open->isTracking())) {
            shown->close();
        }
    });
    QObject::connect(qmenu, &QObject::destroyed, [observer] {
        if (auto* running = QtPresenter::shared()) {
            running->removeFrameObserver(observer);
        }
    });
    QAction* at = nullptr;
    if (auto item = popUp->positioningItem.lock()) {
        long index = 0;
        for (const auto& each : menu->items()) {
            if (each == item) {
                break;
            }
            index += each->isHidden() ? 0 : 1;
        }
        if (index < qmenu->actions().size()) {
            at = qmenu->actions().at(index);
        }
    }
    qmenu->popup(screenPosition(*popUp), at);
    return std::nullopt;
}

}  // namespace kit::qt
