/*
 * Turns the group's paced progress into elapsed time and asks the members in list order for their
 * value at their own share of it.
 */
#include "appkit/AnimationGroup.h"

#include <algorithm>

namespace kit {

std::optional<AnimationValue> AnimationGroup::valueAt(const std::string& keyPath, double t,
                                                      const AnimationValue& modelValue) const {
    double elapsed = pace(t) * effectiveDuration();
    std::optional<AnimationValue> result;
    for (const auto& member : animations_) {
        double memberDuration = member->duration() > 0 ? member->duration() : effectiveDuration();
        // In a 4 second group paced to 0.5, a 1 second member gets 2 / 1 cut to 1, so it holds its
        // end.
        double memberT = std::clamp(elapsed / memberDuration, 0.0, 1.0);
        // Passing the running result on lets members on the same key path build on each other.
        if (auto value = member->valueAt(keyPath, memberT, result ? *result : modelValue)) {
            result = value;
        }
    }
    return result;
}

}  // namespace kit
