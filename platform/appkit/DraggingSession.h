#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "appkit/DraggingInfo.h"
#include "appkit/Rect.h"

namespace kit {

class DraggingSession;
class Event;

// The side a drag starts from: it says which operations the drag offers and hears how the
// drag ended.
class DraggingSource {
public:
    virtual ~DraggingSource() = default;
    // The operations offered to a destination in this application (local) or in another.
    virtual DragOperation draggingSessionSourceOperationMask(const Ref<DraggingSession>& session, bool local) = 0;
    // The drag ended at the point on the screen with the operation the destination made
    // (none when nobody took it).
    virtual void draggingSessionEnded(const Ref<DraggingSession>& session, Point screenPoint,
                                      DragOperation operation) {}
};

// One drag the user started from a view: the dragged items (pasteboard writers, asked for
// their values only when a receiver wants them), the view and its area that the drag
// shows, and the source. The platform's drag manager (a presenter's handler) carries the
// drag and ends the session once with the operation; without one there is nobody to drop
// on, and the session ends at once with none. Main thread only.
class DraggingSession : public Object {
public:
    DraggingSession(std::vector<Ref<Object>> items, const Ref<View>& view, Rect draggingFrame, Point locationInWindow,
                    const std::shared_ptr<DraggingSource>& source)
        : items_(std::move(items)),
          view_(view),
          draggingFrame_(draggingFrame),
          location_(locationInWindow),
          source_(source) {}

    // Starts a drag of the items from the view, where the event (a mouse drag) is; the
    // dragging frame is the dragged area in the view's coordinates.
    static Ref<DraggingSession> begin(std::vector<Ref<Object>> items, const Ref<View>& view, Rect draggingFrame,
                                      const Ref<Event>& event, const std::shared_ptr<DraggingSource>& source);

    const std::vector<Ref<Object>>& items() const { return items_; }
    Ref<View> view() const { return view_.lock(); }
    Rect draggingFrame() const { return draggingFrame_; }
    Point draggingLocation() const { return location_; }
    std::shared_ptr<DraggingSource> source() const { return source_.lock(); }
    // The source's operations; none once the source is gone.
    DragOperation sourceOperationMask(bool local);

    bool hasEnded() const { return ended_; }
    // Ends the session, the first time only, and tells the source.
    void end(Point screenPoint, DragOperation operation);

    // Who carries the drags while a screen shows the interface; none ends every drag at once.
    using Handler = std::function<void(const Ref<DraggingSession>& session)>;
    static void setHandler(Handler handler);

private:
    std::vector<Ref<Object>> items_;
    WeakRef<View> view_;
    Rect draggingFrame_;
    Point location_;
    std::weak_ptr<DraggingSource> source_;
    bool ended_ = false;
};

}  // namespace kit
