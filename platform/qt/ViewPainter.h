#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTransform>

#include "appkit/BezierPath.h"
#include "appkit/Color.h"
#include "appkit/GraphicsContext.h"
#include "foundation/Object.h"

class QWidget;

namespace kit {
class Layer;
class View;
class ScrollView;
}

namespace kit::qt {

// Paints a tree of views into a window's widget: each view's layer (shadow, background,
// gradient, contents, border, corner radius, opacity, transform, at the values its
// animations show now, with the sublayers that back no view), then
// its contents (standard controls through QStyle, other views by replaying what their last
// display drew, shadows and attributed texts included), then its subviews clipped to it.
// Views outside the painted area are skipped, so a long scrolled list costs only what shows.
class ViewPainter {
public:
    ViewPainter(QPainter& painter, const QWidget& widget, double contentHeight);

    void paintTree(const Ref<View>& contentView);
    // Paints only the views that reach into the area (what a paint event asks for).
    void paintTree(const Ref<View>& contentView, const QRect& area);
    // Whether something painted moves by itself (a spinning indicator), so that the next
    // frame should come at the screen's refresh.
    bool animating() const { return animating_; }

    // A model colour as Qt's; the system's named colours follow the widget's palette, so
    // that dark themes work.
    static QColor color(const Color& color, const QPalette& palette);
    // A path of a view as a path in the widget.
    static QPainterPath path(const BezierPath& path, const QTransform& toWidget);
    // The view's own coordinates (bounds, y up unless flipped) mapped into its superview's.
    static QTransform toSuperview(const View& view);
    static QRectF mapRect(const QTransform& transform, const Rect& rect);

private:
    void paintView(const Ref<View>& view, const QTransform& parentToWidget, const QRectF& clip);
    // Paints the layer in the rectangle (background, gradient, contents, border), then its
    // sublayers that back no view of their own; layerToWidget maps the layer's coordinates.
    void paintLayer(const Layer& layer, const QRectF& rect, const QTransform& layerToWidget);
    void paintScroller(const ScrollView& scrollView, const QRectF& rect);
    // Replays what the view drew, each command over its shadow when it has one.
    void replay(const GraphicsContext& drawing, const QTransform& toWidget);
    void draw(QPainter& painter, const GraphicsContext::Command& command, const QTransform& toWidget) const;

    QPainter& painter_;
    const QWidget& widget_;
    QTransform windowToWidget_;
    bool animating_ = false;
};

}  // namespace kit::qt
