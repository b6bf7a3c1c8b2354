#pragma once

#include <qnamespace.h>
#include <functional>

#include "appkit/DraggingSession.h"

class QDrag;

namespace kit::qt {

// Carries the drags the model starts (rows dragged out of a table) as QDrags while the
// presenter runs: the dragged items' data goes out as QtDragMimeData, so promised files
// are written only when a receiver takes them; the drag shows the dragged area of its
// view, offers the source's operations, and the session ends with the operation the
// receiver made.
class QtDragSource {
public:
    QtDragSource();
    // Gives the drags back to the model alone (they end at once).
    ~QtDragSource();
    QtDragSource(const QtDragSource&) = delete;
    QtDragSource& operator=(const QtDragSource&) = delete;

    // Runs a drag to its end and answers the action the receiver took. QDrag::exec by
    // default; tests put a stand-in for the desktop's drag manager here.
    using Runner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions actions, Qt::DropAction defaultAction)>;
    void setRunner(Runner runner) { runner_ = std::move(runner); }

private:
    void carry(const Ref<DraggingSession>& session);

    Runner runner_;
};

}  // namespace kit::qt
