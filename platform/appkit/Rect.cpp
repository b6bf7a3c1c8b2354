/*
 * Computes with rectangles whose size may be negative. The four edge methods order the two corners
 * of each axis, and the other queries and combinations build on those edges rather than on the raw
 * origin and size. Results come back as new values, so no method here changes its own rectangle.
 */
#include "appkit/Rect.h"

#include <algorithm>

namespace kit {

// With origin.x 10 and width -4 the corners lie at 10 and 6, so minX is 6, maxX is 10 and width()
// is 4.
double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::width() const { return maxX() - minX(); }
double Rect::height() const { return maxY() - minY(); }

Rect Rect::standardized() const { return {minX(), minY(), width(), height()}; }

bool Rect::isEmpty() const { return size.width == 0 || size.height == 0; }

bool Rect::contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

// Edges may coincide here, unlike for a point: a rectangle contains itself.
bool Rect::contains(const Rect& r) const {
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const { return !intersection(r).isEmpty(); }

Rect Rect::intersection(const Rect& r) const {
    double x0 = std::max(minX(), r.minX());
    double y0 = std::max(minY(), r.minY());
    double x1 = std::min(maxX(), r.maxX());
    double y1 = std::min(maxY(), r.maxY());
    // Rectangles that only touch do not meet: spans 0 to 10 and 10 to 20 give x0 = x1 = 10, hence
    // the zero rectangle.
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
    // An empty operand is left out, since its origin would otherwise stretch the union towards a
    // place that covers nothing.
    if (isEmpty()) {
        return r.standardized();
    }
    if (r.isEmpty()) {
        return standardized();
    }
    double x0 = std::min(minX(), r.minX());
    double y0 = std::min(minY(), r.minY());
    return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
}

Rect Rect::offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }

Rect Rect::insetBy(double dx, double dy) const {
    Rect s = standardized();
    return {s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
}

// The bottom inset moves the origin, so the minimum-y edge counts as the bottom; the top inset
// only shortens the height.
Rect Rect::insetBy(const EdgeInsets& insets) const {
    Rect s = standardized();
    return {s.origin.x + insets.left, s.origin.y + insets.bottom, s.size.width - insets.left - insets.right,
            s.size.height - insets.top - insets.bottom};
}

}  // namespace kit
