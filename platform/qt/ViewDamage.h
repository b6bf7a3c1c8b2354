#pragma once

#include <QRect>
#include <QRegion>
#include <cstddef>
#include <vector>

#include "foundation/Object.h"

namespace kit {
class View;
class Window;
}  // namespace kit

namespace kit::qt {

// What a frame repaints of one window: the areas its views asked to show anew (they ask as
// the model changes them), each frame the area of what animates (a layer's running
// animation, a spinning indicator), the focus ring that moved and a new background.
// Everything else stays as painted.
class ViewDamage {
public:
    // Takes the areas the window gathered since the last frame; answers them as areas of
    // the widget (content mapped as the widget maps it, below its bars).
    QRegion collect(Window& window, double contentHeight, const QRect& widgetRect);
    // Whether something animated in the last collect, so that the next frame comes at the
    // screen's refresh.
    bool animating() const { return !animating_.empty(); }

private:
    struct Animating {
        WeakRef<View> view;
        QRect area;  // where it was painted last
    };
    std::vector<Animating> animating_;
    WeakRef<View> focused_;
    QRect focusArea_;
    std::size_t background_ = 0;
};

}  // namespace kit::qt
