/*
 * Computes the value of one key path at time t by blending between two end points, and answers
 * nothing for another key path.
 */
#include "appkit/BasicAnimation.h"

namespace kit {

std::optional<AnimationValue> BasicAnimation::valueAt(const std::string& keyPath, double t,
                                                      const AnimationValue& modelValue) const {
    if (keyPath != this->keyPath()) {
        return std::nullopt;
    }
    auto isSet = [](const AnimationValue& v) { return !std::holds_alternative<std::monostate>(v); };
    AnimationValue from = isSet(fromValue_) ? fromValue_ : modelValue;
    // A set end value wins, so the by value counts only while the end is unset.
    AnimationValue to = isSet(toValue_) ? toValue_ : isSet(byValue_) ? addValues(from, byValue_) : modelValue;
    return interpolate(from, to, pace(t));
}

}  // namespace kit
