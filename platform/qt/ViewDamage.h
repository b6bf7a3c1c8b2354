#pragma once

#include <QRect>
#include <QRegion>
#include <QTransform>
#include <cstddef>
#include <unordered_map>

#include "foundation/Object.h"

namespace kit {
class View;
class Window;
}  // namespace kit

namespace kit::qt {

// Remembers where each shown view of one window was painted and what it showed there, so
// that a frame repaints only what changed: a view that moved, resized, showed, hid or faded,
// one the model drew again (it asked for display), one whose layer changed, the old place of
// a view that left the window, the focus ring that moved, and each frame what animates (a
// layer's running animation, a spinning indicator). Everything else stays as painted.
class ViewDamage {
public:
    // Compares the window's views as they stand with what was painted; answers the areas to
    // repaint in the widget (content mapped as the widget maps it, below its bars).
    QRegion collect(const Window& window, double contentHeight, const QRect& widgetRect);
    // Whether something animated in the last collect, so that the next frame comes at the
    // screen's refresh.
    bool animating() const { return animating_; }

private:
    struct Look {
        WeakRef<View> view;  // a view freed since leaves an entry whose address a new one may take
        QRect area;
        std::size_t hash = 0;  // what it painted there
        unsigned generation = 0;
    };
    void visit(const Ref<View>& view, const QTransform& parentToWidget, const QRectF& clip, QRegion& damage);

    std::unordered_map<const View*, Look> looks_;
    unsigned generation_ = 0;
    bool animating_ = false;
    WeakRef<View> focused_;
    QRect focusArea_;
    std::size_t background_ = 0;
};

}  // namespace kit::qt
