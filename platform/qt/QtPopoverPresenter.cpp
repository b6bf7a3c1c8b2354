#include "qt/QtPopoverPresenter.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWidget>

#include "appkit/Window.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
QtPopoverPresenter::QtPopoverPresenter() {
    observer_ = NotificationCenter::defaultCenter().addObserver(
        kPopoverDidShowNotification, nullptr, [this](const Notification& notice) {
            if (auto popover = std::dynamic_pointer_cast<Popover>(notice.object)) {
                popoverDidShow(popover);
            }
        });
}

QtPopoverPresenter::~QtPopoverPresenter() { NotificationCenter::defaultCenter().removeObserver(observer_); }

void QtPopoverPresenter::popoverDidShow(const Ref<Popover>& popover) {
    auto* presenter = QtPresenter::shared();
    if (!presenter || popover->behavior() == PopoverBehavior::ApplicationDefined || !popover->window()) {
        return;
    }
    QWidget* widget = presenter->widgetForWindow(popover->window());
    if (!widget) {
        return;
    }
    if (!popovers_.count(widget)) {
        widget->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, [this](QObject* gone) { popovers_.erase(gone); });
    }
    popovers_[widget] = popover;
    QRect geometry = widget->geometry();
    widget->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    widget->setGeometry(geometry);
    widget->show();
}

bool QtPopoverPresenter::eventFilter(QObject* watched, QEvent* event) {
    bool outsideClick = false;
    if (event->type() == QEvent::MouseButtonPress) {
        // While the pop-up is open, Qt hands it every press, also those outside it.
        auto* widget = static_cast<QWidget*>(watched);
        outsideClick = !widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    if (event->type() != QEvent::Close && !outsideClick) {
        return false;
    }
    auto it = popovers_.find(watched);
    auto popover = it == popovers_.end() ? nullptr : it->second.lock();
    if (!popover || !popover->isShown()) {
        return false;  // the model closed it: the widget goes as any window's does
    }
    // Qt closes a pop-up on a click outside it: that click closes the popover in the model.
    popover->userClickOutside();
    if (popover->isShown()) {
        event->ignore();  // the delegate keeps it open
    } else {
        event->accept();
    }
    return true;
}

}  // namespace kit::qt
