#pragma once

#include <variant>

#include "appkit/Color.h"
#include "appkit/Rect.h"
#include "appkit/Transform.h"

namespace kit {

// The value of an animatable layer property: none, a number, a point, a size, a rectangle,
// a colour or a transform. It is what key paths read and write and what animations run
// from and to.
using AnimationValue = std::variant<std::monostate, double, Point, Size, Rect, Color, Transform>;

}  // namespace kit

namespace kit {

// The value a share p of the way from a to b (0 gives a, 1 gives b). Numbers, points,
// sizes, rectangles, colours and transforms change part by part; values of different
// kinds jump from a to b at the end.
AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double p);
// a + b for numbers and points (the "by" value of an animation); b otherwise.
AnimationValue addValues(const AnimationValue& a, const AnimationValue& b);

}  // namespace kit
