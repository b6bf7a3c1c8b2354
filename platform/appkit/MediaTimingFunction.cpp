/*
 * Builds pacing curves by name and evaluates them. The end points are fixed, so only the two
 * control points are kept. To evaluate, the x polynomial is solved for the curve parameter, which
 * then goes into the y polynomial.
 */
#include "appkit/MediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

double bezier(double t, double p1, double p2) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

}  // namespace

MediaTimingFunction::MediaTimingFunction(double c1x, double c1y, double c2x, double c2y, std::string name)
    : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y), name_(std::move(name)) {}

Ref<MediaTimingFunction> MediaTimingFunction::functionWithName(const std::string& name) {
    if (name == kMediaTimingFunctionEaseIn) {
        return make<MediaTimingFunction>(0.42, 0, 1, 1, name);
    }
    if (name == kMediaTimingFunctionEaseOut) {
        return make<MediaTimingFunction>(0, 0, 0.58, 1, name);
    }
    if (name == kMediaTimingFunctionEaseInEaseOut) {
        return make<MediaTimingFunction>(0.42, 0, 0.58, 1, name);
    }
    if (name == kMediaTimingFunctionDefault) {
        return make<MediaTimingFunction>(0.25, 0.1, 0.25, 1, name);
    }
    // The result is named linear, not by the unknown name asked for.
    return make<MediaTimingFunction>(0, 0, 1, 1, kMediaTimingFunctionLinear);
}

double MediaTimingFunction::evaluate(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1) {
        return t;
    }
    // Finds the curve parameter whose x is t by bisection (x grows with the parameter).
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        double x = bezier(s, c1x_, c2x_);
        if (std::abs(x - t) < 1e-9) {
            break;
        }
        (x < t ? lo : hi) = s;
    }
    return bezier(s, c1y_, c2y_);
}

}  // namespace kit
