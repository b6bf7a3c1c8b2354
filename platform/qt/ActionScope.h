#pragma once

class QObject;

namespace kit::qt {

// Marks the run of what a person's action on one of Qt's widgets does in the model (a menu
// item, a tool button, a menu's check box, a tray icon, a date editor's pick). Such an action
// may wait in a nested loop (an alert), where frames run and the model changes what those
// widgets show, while the widget that sent it is still on the stack. So, while any action
// runs, the widgets that show the model are updated in place and not made anew, and a widget
// that is done with is retired: hidden at once and deleted once no action runs and the
// event that ran the last one is over.
class ActionScope {
public:
    ActionScope();
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

    // Whether the action of some widget runs now (one may run inside another's wait).
    static bool isRunning();
    // Hides the object (when it is a widget) and deletes it when it can be off the stack.
    static void retire(QObject* object);
};

}  // namespace kit::qt
