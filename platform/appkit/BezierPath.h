#pragma once

#include <vector>

#include "appkit/Rect.h"

namespace kit {

// A path of lines and curves, as the drawing code and keyframe animations use it. Filling,
// stroking and clipping go to the current graphics context.
class BezierPath {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, QuadCurveTo, Close };
    enum class WindingRule { NonZero, EvenOdd };
    struct Element {
        ElementType type;
        Point point;      // the end point (none for Close)
        Point control1;   // curves only
        Point control2;   // cubic curves only
        friend bool operator==(const Element&, const Element&) = default;
    };

    static BezierPath rect(const Rect& rect);
    static BezierPath ovalInRect(const Rect& rect);
    static BezierPath roundedRect(const Rect& rect, double xRadius, double yRadius);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point end, Point control1, Point control2);
    void quadCurveTo(Point end, Point control);
    void closePath();
    void appendRect(const Rect& rect);
    void append(const BezierPath& other);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    Point currentPoint() const;
    // The box of every point of the path, control points included.
    Rect controlPointBounds() const;

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    WindingRule windingRule() const { return windingRule_; }
    void setWindingRule(WindingRule rule) { windingRule_ = rule; }

    void fill() const;
    void stroke() const;
    void addClip() const;

    friend bool operator==(const BezierPath&, const BezierPath&) = default;

private:
    std::vector<Element> elements_;
    double lineWidth_ = 1.0;
    WindingRule windingRule_ = WindingRule::NonZero;
};

}  // namespace kit
