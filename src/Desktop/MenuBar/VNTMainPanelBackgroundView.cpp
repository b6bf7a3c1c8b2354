#include "Desktop/MenuBar/VNTMainPanelBackgroundView.h"

#include "appkit/GraphicsContext.h"

void VNTMainPanelBackgroundView::setArrowX(long value) {
    if (value == arrowX_) {
        return;
    }
    arrowX_ = value;
    setNeedsDisplay(true);
}

kit::BezierPath VNTMainPanelBackgroundView::backgroundShape() const {
    const kit::Rect r = bounds().insetBy(1, 1);
    const double left = r.minX(), right = r.maxX(), bottom = r.minY(), top = r.maxY();
    const double ax = double(arrowX_), aw = kArrowWidth, ah = kArrowHeight, radius = kCornerRadius;
    const double shoulder = top - ah;  // the top edge of the rectangle below the arrow
    // Each corner curve has both control points at the rectangle's corner.
    const auto corner = [](kit::BezierPath& path, kit::Point end, kit::Point cornerPoint) {
        path.curveTo(end, cornerPoint, cornerPoint);
    };
    kit::BezierPath path;
    path.moveTo({ax, top});
    path.lineTo({ax + aw / 2, shoulder});
    path.lineTo({right - radius, shoulder});
    corner(path, {right, shoulder - radius}, {right, shoulder});
    path.lineTo({right, bottom + radius});
    corner(path, {right - radius, bottom}, {right, bottom});
    path.lineTo({left + radius, bottom});
    corner(path, {left, bottom + radius}, {left, bottom});
    path.lineTo({left, shoulder - radius});
    corner(path, {left + radius, shoulder}, {left, shoulder});
    path.lineTo({ax - aw / 2, shoulder});
    path.closePath();
    return path;
}

void VNTMainPanelBackgroundView::drawRect(const kit::Rect& dirtyRect) {
    auto context = kit::GraphicsContext::current();
    if (!context) {
        return;
    }
    kit::BezierPath shape = backgroundShape();
    context->setFillColor(fillColor_);
    shape.fill();

    // The bounds and the shape in one non-zero path: the clockwise shape cancels the
    // counter-clockwise bounds, so the clip is everything outside the shape and only the
    // outer half of the outline shows.
    context->saveGraphicsState();
    kit::BezierPath outside = kit::BezierPath::rect(bounds());
    outside.append(shape);
    outside.setWindingRule(kit::BezierPath::WindingRule::NonZero);
    outside.addClip();
    shape.setLineWidth(kLineWidth);
    context->setStrokeColor(strokeColor_);
    shape.stroke();
    context->restoreGraphicsState();
}
