#pragma once

#include <QPointer>
#include <memory>

#include "appkit/DraggingInfo.h"

class QDropEvent;
class QWidget;

namespace kit::qt {

// Takes drops from other programs (files from a file manager come as text/uri-list) into
// the model while the presenter runs: every window's widget accepts drops and hands its drag
// events here. When a drag
// enters a window its data goes onto the model's drag pasteboard, once; as it moves, the
// view under the pointer that registered for one of its types (or its nearest such
// ancestor) hears it enter, move and exit, a view it leaves for another hears it exit, and
// a drag that leaves the window or ends there is told to the view that has it. A drag this
// program started comes with its source and the operations the source allows within the
// program.
class QtDropTarget {
public:
    QtDropTarget() = default;
    QtDropTarget(const QtDropTarget&) = delete;
    QtDropTarget& operator=(const QtDropTarget&) = delete;
    // The running presenter's drop target; none while the presenter does not run.
    static QtDropTarget* shared();

    // A drag entering, moving over or leaving a window's widget, or dropped on it.
    void dragEnterOrMove(QWidget* widget, QDropEvent& event, bool entering);
    void dragLeave(QWidget* widget);
    void drop(QWidget* widget, QDropEvent& event);

private:
    // The drag entered the window's widget: its data onto the drag pasteboard and the
    // information that follows it; false when the window takes nothing from this drag.
    bool begin(QWidget* widget, const QDropEvent& event);
    // The drag is at the event's position: the view under it hears it enter, move or exit;
    // answers what that view accepts.
    DragOperation follow(const QDropEvent& event);
    // The drag left the window or ended there.
    void end();

    // One drag over one window: the information made when it entered, the view that heard
    // it enter last and what that view answered.
    struct Session {
        QPointer<QWidget> widget;
        WeakRef<Window> window;
        Ref<DraggingInfo> info;
        WeakRef<View> target;
        DragOperation answered = kDragOperationNone;
    };
    std::unique_ptr<Session> session_;
};

}  // namespace kit::qt
