#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

// Names of the standard pacing curves.
inline constexpr const char* kMediaTimingFunctionLinear = "linear";
inline constexpr const char* kMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kMediaTimingFunctionDefault = "default";

// The pacing of an animation: a cubic Bézier curve from (0, 0) to (1, 1) that maps the
// share of time passed to the share of the change made.
class MediaTimingFunction : public Object {
public:
    MediaTimingFunction(double c1x, double c1y, double c2x, double c2y, std::string name = {});

    // One of the standard curves; linear for an unknown name.
    static Ref<MediaTimingFunction> functionWithName(const std::string& name);

    const std::string& name() const { return name_; }
    // The share of the change at the share of time t (both between 0 and 1).
    double evaluate(double t) const;

private:
    double c1x_, c1y_, c2x_, c2y_;
    std::string name_;
};

}  // namespace kit
