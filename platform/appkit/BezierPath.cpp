/*
 * Builds paths as a flat list of elements and answers questions about them by walking that list.
 * The shape factories go through the same primitives as callers do, so a finished shape is
 * ordinary elements. Filling, stroking and clipping hand the whole path to the current graphics
 * context, and do nothing when there is none.
 */
#include "appkit/BezierPath.h"

#include <algorithm>

#include "appkit/GraphicsContext.h"

namespace kit {
namespace {

// The distance of a cubic curve's control points from a corner for a quarter ellipse.
constexpr double kQuarterCircleControl = 0.5522847498;

}  // namespace

BezierPath BezierPath::rect(const Rect& r) {
    BezierPath path;
    path.appendRect(r);
    return path;
}

// Four quarter curves run from the right-most point through the largest y, the smallest x and the
// smallest y back to the start. For a rectangle at 0,0 of 200 by 100, the first goes from (200,
// 50) to (100, 100) with controls near (200, 77.6) and (155.2, 100).
BezierPath BezierPath::ovalInRect(const Rect& r) {
    Rect s = r.standardized();
    double rx = s.width() / 2;
    double ry = s.height() / 2;
    double cx = s.midX();
    double cy = s.midY();
    double kx = rx * kQuarterCircleControl;
    double ky = ry * kQuarterCircleControl;
    BezierPath path;
    path.moveTo({cx + rx, cy});
    path.curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    path.curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    path.curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    path.curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    path.closePath();
    return path;
}

BezierPath BezierPath::roundedRect(const Rect& r, double xRadius, double yRadius) {
    Rect s = r.standardized();
    // A radius stops at half the side so that two corners never overlap: 20 on a width of 30
    // becomes 15.
    double rx = std::clamp(xRadius, 0.0, s.width() / 2);
    double ry = std::clamp(yRadius, 0.0, s.height() / 2);
    if (rx == 0 || ry == 0) {
        return rect(s);
    }
    double kx = rx * kQuarterCircleControl;
    double ky = ry * kQuarterCircleControl;
    double l = s.minX(), rr = s.maxX(), b = s.minY(), t = s.maxY();
    BezierPath path;
    path.moveTo({l + rx, b});
    path.lineTo({rr - rx, b});
    path.curveTo({rr, b + ry}, {rr - rx + kx, b}, {rr, b + ry - ky});
    path.lineTo({rr, t - ry});
    path.curveTo({rr - rx, t}, {rr, t - ry + ky}, {rr - rx + kx, t});
    path.lineTo({l + rx, t});
    path.curveTo({l, t - ry}, {l + rx - kx, t}, {l, t - ry + ky});
    path.lineTo({l, b + ry});
    path.curveTo({l + rx, b}, {l, b + ry - ky}, {l + rx - kx, b});
    path.closePath();
    return path;
}

void BezierPath::moveTo(Point p) { elements_.push_back({ElementType::MoveTo, p, {}, {}}); }
void BezierPath::lineTo(Point p) { elements_.push_back({ElementType::LineTo, p, {}, {}}); }
void BezierPath::curveTo(Point end, Point control1, Point control2) {
    elements_.push_back({ElementType::CurveTo, end, control1, control2});
}
// The one control point goes into control1, where controlPointBounds looks for it.
void BezierPath::quadCurveTo(Point end, Point control) {
    elements_.push_back({ElementType::QuadCurveTo, end, control, {}});
}
void BezierPath::closePath() { elements_.push_back({ElementType::Close, {}, {}, {}}); }

void BezierPath::appendRect(const Rect& r) {
    Rect s = r.standardized();
    moveTo({s.minX(), s.minY()});
    lineTo({s.maxX(), s.minY()});
    lineTo({s.maxX(), s.maxY()});
    lineTo({s.minX(), s.maxY()});
    closePath();
}

// Only the elements are taken over; this path keeps its own line width and winding rule.
void BezierPath::append(const BezierPath& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

Point BezierPath::currentPoint() const {
    Point start;
    Point current;
    for (const auto& e : elements_) {
        if (e.type == ElementType::Close) {
            // Closing returns to where the subpath began: after a move to (0, 0), a line to (10,
            // 0) and a close, the answer is (0, 0).
            current = start;
            continue;
        }
        if (e.type == ElementType::MoveTo) {
            start = e.point;
        }
        current = e.point;
    }
    return current;
}

// The box can be larger than the drawn curve. A quadratic curve from (0, 0) to (10, 0) with its
// control at (5, 10) rises only to 5, but the box is 10 high.
Rect BezierPath::controlPointBounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](Point p) {
        // The first point sets the box; starting from zeros would wrongly draw the origin into it.
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    for (const auto& e : elements_) {
        switch (e.type) {
            // A Close element carries only a default point, which must not count.
            case ElementType::Close:
                break;
            case ElementType::CurveTo:
                add(e.control2);
                [[fallthrough]];
            case ElementType::QuadCurveTo:
                add(e.control1);
                [[fallthrough]];
            default:
                add(e.point);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void BezierPath::fill() const {
    if (auto context = GraphicsContext::current()) {
        context->fillPath(*this);
    }
}

void BezierPath::stroke() const {
    if (auto context = GraphicsContext::current()) {
        context->strokePath(*this);
    }
}

void BezierPath::addClip() const {
    if (auto context = GraphicsContext::current()) {
        context->clipPath(*this);
    }
}

}  // namespace kit
