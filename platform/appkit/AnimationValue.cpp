/*
 * Blends and adds animation values by first settling which kind they hold, then working on each
 * numeric part through one linear formula. Both functions return a value even for kinds that
 * cannot be combined.
 */
#include "appkit/AnimationValue.h"

namespace kit {
namespace {

// p is not clamped, so an overshooting curve carries on past the end: mix(10, 20, 1.2) is 22.
double mix(double a, double b, double p) { return a + (b - a) * p; }

}  // namespace

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double p) {
    // Equal kinds are needed for the std::get calls below, which would otherwise throw.
    if (a.index() != b.index()) {
        return p < 1 ? a : b;
    }
    if (auto x = std::get_if<double>(&a)) {
        return mix(*x, std::get<double>(b), p);
    }
    if (auto x = std::get_if<Point>(&a)) {
        const auto& y = std::get<Point>(b);
        return Point{mix(x->x, y.x, p), mix(x->y, y.y, p)};
    }
    if (auto x = std::get_if<Size>(&a)) {
        const auto& y = std::get<Size>(b);
        return Size{mix(x->width, y.width, p), mix(x->height, y.height, p)};
    }
    if (auto x = std::get_if<Rect>(&a)) {
        const auto& y = std::get<Rect>(b);
        return Rect{mix(x->origin.x, y.origin.x, p), mix(x->origin.y, y.origin.y, p),
                    mix(x->size.width, y.size.width, p), mix(x->size.height, y.size.height, p)};
    }
    if (auto x = std::get_if<Color>(&a)) {
        const auto& y = std::get<Color>(b);
        return Color{mix(x->redComponent(), y.redComponent(), p), mix(x->greenComponent(), y.greenComponent(), p),
                     mix(x->blueComponent(), y.blueComponent(), p), mix(x->alphaComponent(), y.alphaComponent(), p)};
    }
    if (auto x = std::get_if<Transform>(&a)) {
        const auto& y = std::get<Transform>(b);
        // Rotation is mixed as a plain number: halfway from 6 to 0.5 is 3.25, not the shorter way
        // round.
        return Transform{mix(x->scaleX, y.scaleX, p), mix(x->scaleY, y.scaleY, p), mix(x->rotation, y.rotation, p),
                         mix(x->translationX, y.translationX, p), mix(x->translationY, y.translationY, p)};
    }
    // Just the empty kind gets this far, and there both ends are the same.
    return p < 1 ? a : b;
}

AnimationValue addValues(const AnimationValue& a, const AnimationValue& b) {
    // Both sides must hold the same kind; a number and a point give the point b unchanged.
    if (auto x = std::get_if<double>(&a); x && std::holds_alternative<double>(b)) {
        return *x + std::get<double>(b);
    }
    if (auto x = std::get_if<Point>(&a); x && std::holds_alternative<Point>(b)) {
        return *x + std::get<Point>(b);
    }
    return b;
}

}  // namespace kit
