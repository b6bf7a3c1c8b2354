#pragma once

#include "appkit/BasicAnimation.h"
#include "appkit/KeyframeAnimation.h"
#include "appkit/Point.h"

// Factories of the animations the interface runs. Each animation stays at its end value:
// it fills forwards and is not removed on completion.
namespace VantoraUtils {

// "opacity" to 1.
kit::Ref<kit::BasicAnimation> fadeIn();
// "opacity" to 0.
kit::Ref<kit::BasicAnimation> fadeOut();
// "transform.translation" to the point.
kit::Ref<kit::BasicAnimation> transition(kit::Point point);
// "position" along a quadratic curve from the first point to the second, its control point
// at the first point's x and the second point's y.
kit::Ref<kit::KeyframeAnimation> quadCurveFrom(kit::Point from, kit::Point to);
// "transform.scale" to the number.
kit::Ref<kit::BasicAnimation> scale(double factor);

}  // namespace VantoraUtils
