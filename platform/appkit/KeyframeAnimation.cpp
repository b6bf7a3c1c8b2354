/*
 * Computes what a keyframe animation shows at time fraction t. The fraction is first turned into
 * progress by pace(); a non-empty path then decides the result, and otherwise the two values
 * around that progress are interpolated. Curved path segments are evaluated by repeated linear
 * interpolation.
 */
#include "appkit/KeyframeAnimation.h"

#include <algorithm>

namespace kit {
namespace {

Point onLine(Point a, Point b, double s) { return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s}; }

// De Casteljau's construction: a point on each control leg, then a point between those two. For
// (0,0), (1,2), (2,0) at 0.5 the legs give (0.5,1) and (1.5,1), and the result is (1,1).
Point onQuad(Point a, Point c, Point b, double s) { return onLine(onLine(a, c, s), onLine(c, b, s), s); }

Point onCubic(Point a, Point c1, Point c2, Point b, double s) {
    return onLine(onQuad(a, c1, c2, s), onQuad(c1, c2, b, s), s);
}

}  // namespace

std::optional<AnimationValue> KeyframeAnimation::valueAt(const std::string& keyPath, double t,
                                                         const AnimationValue& modelValue) const {
    if (keyPath != this->keyPath()) {
        return std::nullopt;
    }
    double p = pace(t);
    if (path_ && !path_->isEmpty()) {
        return pointOnPath(p);
    }
    if (values_.empty()) {
        return modelValue;
    }
    if (values_.size() == 1) {
        return values_.front();
    }
    std::vector<double> times = keyTimes_;
    // Key times count only when there is one for each value; otherwise three values get 0, 0.5 and
    // 1. The returns above leave at least two values, so the divisor is never zero.
    if (times.size() != values_.size()) {
        times.clear();
        for (std::size_t i = 0; i < values_.size(); ++i) {
            times.push_back(double(i) / double(values_.size() - 1));
        }
    }
    if (p <= times.front()) {
        return values_.front();
    }
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (p <= times[i]) {
            // With times 0, 0.5, 1 and progress 0.75, the second interval is chosen and s is 0.5.
            // Two equal times make a jump: the earlier value shows at that time, the later one
            // just after it.
            double span = times[i] - times[i - 1];
            double s = span > 0 ? (p - times[i - 1]) / span : 1;
            return interpolate(values_[i - 1], values_[i], s);
        }
    }
    // Progress past the last key time holds the last value.
    return values_.back();
}

Point KeyframeAnimation::pointOnPath(double p) const {
    // Each drawn segment takes an equal share of the time.
    std::vector<const BezierPath::Element*> segments;
    for (const auto& e : path_->elements()) {
        if (e.type != BezierPath::ElementType::MoveTo && e.type != BezierPath::ElementType::Close) {
            segments.push_back(&e);
        }
    }
    // Needs at least one element, which valueAt has checked before calling.
    Point start = path_->elements().front().point;
    if (segments.empty()) {
        return start;
    }
    double scaled = std::clamp(p, 0.0, 1.0) * double(segments.size());
    // At p = 1 the scaled value equals the segment count, so the index is held to the last segment
    // and s becomes 1. With four segments, p = 0.6 gives 2.4: index 2, s 0.4.
    std::size_t index = std::min(std::size_t(scaled), segments.size() - 1);
    double s = scaled - double(index);
    Point from = start;
    for (std::size_t i = 0; i < index; ++i) {
        from = segments[i]->point;
    }
    const auto& e = *segments[index];
    switch (e.type) {
        case BezierPath::ElementType::QuadCurveTo:
            return onQuad(from, e.control1, e.point, s);
        case BezierPath::ElementType::CurveTo:
            return onCubic(from, e.control1, e.control2, e.point, s);
        default:
            return onLine(from, e.point, s);
    }
}

}  // namespace kit
