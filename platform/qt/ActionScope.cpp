#include "qt/ActionScope.h"

#include <QPointer>
#include <QWidget>
#include <vector>

#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

// Main thread only.
int running = 0;
std::vector<QPointer<QObject>>& retired() {
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

}  // namespace

ActionScope::ActionScope() { ++running; }

ActionScope::~ActionScope() {
    if (--running > 0) {
        return;
    }
    // Deleted once the event that ran the action returned to the loop.
    for (const auto& object : std::exchange(retired(), {})) {
        if (object) {
            object->deleteLater();
        }
    }
    // What waited for the action to end (a toolbar with other items) is made in a frame.
    if (auto* presenter = QtPresenter::shared()) {
        presenter->setNeedsFrame();
    }
}

bool ActionScope::isRunning() { return running > 0; }

void ActionScope::retire(QObject* object) {
    if (!object) {
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->hide();
    }
    if (running > 0) {
        retired().emplace_back(object);
    } else {
        object->deleteLater();
    }
}

}  // namespace kit::qt
