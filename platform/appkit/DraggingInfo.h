#pragma once

#include <climits>

#include "appkit/Pasteboard.h"
#include "appkit/Point.h"
#include "foundation/Object.h"

namespace kit {

class View;
class Window;

// Drag operations, with the platform's bits.
using DragOperation = unsigned long;
inline constexpr DragOperation kDragOperationNone = 0;
inline constexpr DragOperation kDragOperationCopy = 1;
inline constexpr DragOperation kDragOperationLink = 2;
inline constexpr DragOperation kDragOperationGeneric = 4;
inline constexpr DragOperation kDragOperationPrivate = 8;
inline constexpr DragOperation kDragOperationMove = 16;
inline constexpr DragOperation kDragOperationDelete = 32;
inline constexpr DragOperation kDragOperationEvery = ULONG_MAX;

// What a drop target learns about a drag: its pasteboard, where the mouse is, the
// operations the source allows and the source (none when it is another application).
class DraggingInfo : public Object {
public:
    DraggingInfo(Ref<Pasteboard> pasteboard, Point locationInWindow, DragOperation sourceOperationMask,
                 Ref<Object> source = nullptr)
        : pasteboard_(std::move(pasteboard)),
          location_(locationInWindow),
          mask_(sourceOperationMask),
          source_(std::move(source)) {}

    Ref<Pasteboard> draggingPasteboard() const { return pasteboard_; }
    Point draggingLocation() const { return location_; }
    DragOperation draggingSourceOperationMask() const { return mask_; }
    Ref<Object> draggingSource() const { return source_; }

    // Plays a whole drop on a view, as the user dropping there would: when the view takes
    // one of the pasteboard's types, it hears the drag enter, and when it accepts an
    // operation, the prepare, perform and conclude steps. Answers whether it took the drop.
    static bool performDrop(const Ref<View>& view, const Ref<DraggingInfo>& info);

private:
    Ref<Pasteboard> pasteboard_;
    Point location_;
    DragOperation mask_;
    Ref<Object> source_;
};

}  // namespace kit
