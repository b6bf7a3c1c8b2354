#include "qt/QtMenuPresenter.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "appkit/Event.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

// How often an open menu looks whether the model closed it.
constexpr int kClosedCheckMilliseconds = 50;

QKeySequence shortcutOf(const Ref<MenuItem>& item) {
    const auto& key = item->keyEquivalent();
    if (key.empty() || key == "\r" || key == "\x1b") {
        return {};
    }
    auto mask = item->keyEquivalentModifierMask();
    int modifiers = 0;
    // The Command key of the model is Control on Linux.
    if (mask & (kEventModifierFlagCommand | kEventModifierFlagControl)) {
        modifiers |= Qt::ControlModifier;
    }
    if (mask & kEventModifierFlagShift) {
        modifiers |= Qt::ShiftModifier;
    }
    if (mask & kEventModifierFlagOption) {
        modifiers |= Qt::AltModifier;
    }
    auto text = QString::fromStdString(key);
    if (text.size() == 1 && text.at(0).isUpper()) {
        modifiers |= Qt::ShiftModifier;
    }
    return QKeySequence(modifiers | QKeySequence(text.toUpper())[0].key());
}

}  // namespace

void QtMenuPresenter::install() { Menu::setTrackingHandler(&QtMenuPresenter::open); }

void QtMenuPresenter::uninstall() { Menu::setTrackingHandler(nullptr); }

QMenu* QtMenuPresenter::buildMenu(const Ref<Menu>& menu, QWidget* parent) {
    auto* qmenu = new QMenu(QString::fromStdString(menu->title()), parent);
    fill(*qmenu, menu);
    return qmenu;
}

QMenu* QtMenuPresenter::buildLiveMenu(const Ref<Menu>& menu, const QString& title, QWidget* parent) {
    auto* qmenu = new QMenu(title, parent);
    fill(*qmenu, menu);
    WeakRef<Menu> weakMenu = menu;
    // Filled again as it opens, so that its items are validated then.
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, weakMenu] {
        qmenu->clear();
        if (auto shown = weakMenu.lock()) {
            shown->update();
            fill(*qmenu, shown);
        }
    });
    return qmenu;
}

void QtMenuPresenter::fill(QMenu& qmenu, const Ref<Menu>& menu) {
    for (const auto& item : menu->items()) {
        if (item->isHidden()) {
            continue;
        }
        if (item->isSeparatorItem()) {
            qmenu.addSeparator();
            continue;
        }
        if (auto submenu = item->submenu()) {
            auto* child = buildLiveMenu(submenu, QString::fromStdString(item->title()), &qmenu);
            child->setEnabled(item->isEnabled());
            qmenu.addMenu(child);
            continue;
        }
        auto* action = qmenu.addAction(QString::fromStdString(item->title()));
        action->setEnabled(item->isEnabled());
        action->setToolTip(QString::fromStdString(item->toolTip()));
        action->setShortcut(shortcutOf(item));
        action->setShortcutVisibleInContextMenu(true);
        if (item->state() != kControlStateValueOff) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        WeakRef<MenuItem> weakItem = item;
        WeakRef<Menu> weakMenu = menu;
        QObject::connect(action, &QAction::triggered, action, [weakItem, weakMenu] {
            auto chosen = weakItem.lock();
            auto owner = weakMenu.lock();
            if (chosen && owner) {
                owner->userChooseItem(chosen);
            }
        });
    }
}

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
    QMenu* qmenu = buildMenu(menu, parent);
    qmenu->setAttribute(Qt::WA_DeleteOnClose);
    WeakRef<Menu> weakMenu = menu;
    // Qt hides the menu before it triggers the chosen action; the model closes its tracking
    // either way, and a choice still goes through after.
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [weakMenu] {
        if (auto closed = weakMenu.lock()) {
            closed->cancelTracking();
        }
    });
    // A menu the model closes in code (cancelTracking) closes on the screen too.
    auto* closedInModel = new QTimer(qmenu);
    QObject::connect(closedInModel, &QTimer::timeout, qmenu, [qmenu, weakMenu] {
        auto open = weakMenu.lock();
        if (!open || !open->isTracking()) {
            qmenu->close();
        }
    });
    closedInModel->start(kClosedCheckMilliseconds);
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
