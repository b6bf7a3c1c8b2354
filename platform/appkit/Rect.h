#pragma once

#include <optional>

#include "appkit/EdgeInsets.h"
#include "appkit/Point.h"
#include "appkit/Size.h"

namespace kit {

// A rectangle by origin (its minimum corner) and size. A rectangle with a negative size is
// read as its standardized form by every operation here.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    friend bool operator==(const Rect&, const Rect&) = default;

    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const;
    double height() const;

    // The same rectangle with a non-negative size.
    Rect standardized() const;
    // No area: a zero or negative extent on either axis.
    bool isEmpty() const;
    bool isZero() const { return *this == Rect(); }
    // The minimum edges count as inside, the maximum edges do not.
    bool contains(Point p) const;
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;
    // The common part; a zero rectangle when they do not meet.
    Rect intersection(const Rect& r) const;
    Rect unionWith(const Rect& r) const;
    Rect offsetBy(double dx, double dy) const;
    // Moves each edge inward by dx and dy (outward for negative values).
    Rect insetBy(double dx, double dy) const;
    Rect insetBy(const EdgeInsets& insets) const;
};

}  // namespace kit
