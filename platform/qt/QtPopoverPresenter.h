#pragma once

#include <QObject>
#include <map>
#include <memory>

#include "appkit/Popover.h"
#include "foundation/NotificationCenter.h"

namespace kit::qt {

// Makes the window of each transient popover a Qt pop-up while the presenter runs: it
// shows where the model placed it (under its view) and Qt closes it on a click outside it,
// which closes the popover through the model (its delegate may keep it open). Popovers the
// application closes itself stay plain borderless windows.
class QtPopoverPresenter : public QObject {
public:
    // Popovers shown from construction to destruction become pop-ups.
    QtPopoverPresenter();
    ~QtPopoverPresenter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popoverDidShow(const Ref<Popover>& popover);

    NotificationCenter::Token observer_;
    std::map<const QObject*, WeakRef<Popover>> popovers_;  // by the widget of their window
};

}  // namespace kit::qt
