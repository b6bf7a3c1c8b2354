/*
 * Builds animations that hold their last value. The fades, the translation and the scale share
 * basicTo, which sets a key path and a target; the curve builds a path instead. Both ways end in
 * keepingEndValue.
 */
#include "Utilities/ui/CAAnimation+VantoraUtils.h"

namespace VantoraUtils {
namespace {

template <class T>
kit::Ref<T> keepingEndValue(kit::Ref<T> animation) {
    // Both settings are needed: filling forwards shows the end value only while the animation is
    // still attached to its layer.
    animation->setFillMode(kit::kFillModeForwards);
    animation->setRemovedOnCompletion(false);
    return animation;
}

kit::Ref<kit::BasicAnimation> basicTo(const std::string& keyPath, kit::AnimationValue to) {
    auto animation = kit::BasicAnimation::animationWithKeyPath(keyPath);
    animation->setToValue(std::move(to));
    return keepingEndValue(animation);
}

}  // namespace

kit::Ref<kit::BasicAnimation> fadeIn() { return basicTo("opacity", 1.0); }

kit::Ref<kit::BasicAnimation> fadeOut() { return basicTo("opacity", 0.0); }

kit::Ref<kit::BasicAnimation> transition(kit::Point point) { return basicTo("transform.translation", point); }

kit::Ref<kit::KeyframeAnimation> quadCurveFrom(kit::Point from, kit::Point to) {
    kit::BezierPath path;
    path.moveTo(from);
    // From (0, 0) to (100, 50) the control point is (0, 50), so the move sets off vertically and
    // arrives horizontally.
    path.quadCurveTo(to, {from.x, to.y});
    auto animation = kit::KeyframeAnimation::animationWithKeyPath("position");
    animation->setPath(path);
    return keepingEndValue(animation);
}

kit::Ref<kit::BasicAnimation> scale(double factor) { return basicTo("transform.scale", factor); }

}  // namespace VantoraUtils
