/*
 * Starts drags, hands them to the one installed handler and reports their end to the source. The
 * source is held weakly, so it may be gone by the time it is asked or told.
 */
#include "appkit/DraggingSession.h"

#include "appkit/Event.h"

namespace kit {
namespace {

DraggingSession::Handler& installedHandler() {
    static DraggingSession::Handler installed;  // main thread only
    return installed;
}

}  // namespace

Ref<DraggingSession> DraggingSession::begin(std::vector<Ref<Object>> items, const Ref<View>& view, Rect draggingFrame,
                                            const Ref<Event>& event, const std::shared_ptr<DraggingSource>& source) {
    auto session = make<DraggingSession>(std::move(items), view, draggingFrame,
                                         event ? event->locationInWindow() : Point{}, source);
    // Works on a copy, so the handler may replace the installed one while it runs.
    if (auto carry = installedHandler()) {
        carry(session);
    } else {
        // The source hears of the end before begin() returns, so the caller may receive a session
        // that has already ended.
        session->end(session->draggingLocation(), kDragOperationNone);
    }
    return session;
}

DragOperation DraggingSession::sourceOperationMask(bool local) {
    auto owner = source();
    return owner ? owner->draggingSessionSourceOperationMask(sharedAs<DraggingSession>(), local) : kDragOperationNone;
}

void DraggingSession::end(Point screenPoint, DragOperation operation) {
    if (ended_) {
        return;
    }
    // Set before the source is told, so that a call to end() from its callback returns at once.
    ended_ = true;
    if (auto owner = source()) {
        owner->draggingSessionEnded(sharedAs<DraggingSession>(), screenPoint, operation);
    }
}

void DraggingSession::setHandler(Handler handler) { installedHandler() = std::move(handler); }

}  // namespace kit
