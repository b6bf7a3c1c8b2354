#pragma once

#include <optional>
#include <vector>

#include "appkit/BezierPath.h"
#include "appkit/PropertyAnimation.h"

namespace kit {

// A change of one key path through a list of values, or of a point along a path.
class KeyframeAnimation : public PropertyAnimation {
public:
    using PropertyAnimation::PropertyAnimation;

    static Ref<KeyframeAnimation> animationWithKeyPath(const std::string& keyPath) {
        return make<KeyframeAnimation>(keyPath);
    }

    const std::vector<AnimationValue>& values() const { return values_; }
    void setValues(std::vector<AnimationValue> values) { values_ = std::move(values); }
    // The share of time of each value; evenly spread when unset.
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> times) { keyTimes_ = std::move(times); }
    // A path that a point value follows; it takes the place of the values.
    const std::optional<BezierPath>& path() const { return path_; }
    void setPath(std::optional<BezierPath> path) { path_ = std::move(path); }

    std::optional<AnimationValue> valueAt(const std::string& keyPath, double t,
                                          const AnimationValue& modelValue) const override;

private:
    Point pointOnPath(double p) const;

    std::vector<AnimationValue> values_;
    std::vector<double> keyTimes_;
    std::optional<BezierPath> path_;
};

}  // namespace kit
