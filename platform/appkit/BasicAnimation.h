#pragma once

#include "appkit/PropertyAnimation.h"

namespace kit {

// A change of one key path from a value to a value. An unset start is the layer's value;
// an unset end is the start plus the "by" value, or the layer's value.
class BasicAnimation : public PropertyAnimation {
public:
    using PropertyAnimation::PropertyAnimation;

    static Ref<BasicAnimation> animationWithKeyPath(const std::string& keyPath) {
        return make<BasicAnimation>(keyPath);
    }

    const AnimationValue& fromValue() const { return fromValue_; }
    void setFromValue(AnimationValue value) { fromValue_ = std::move(value); }
    const AnimationValue& toValue() const { return toValue_; }
    void setToValue(AnimationValue value) { toValue_ = std::move(value); }
    const AnimationValue& byValue() const { return byValue_; }
    void setByValue(AnimationValue value) { byValue_ = std::move(value); }

    std::optional<AnimationValue> valueAt(const std::string& keyPath, double t,
                                          const AnimationValue& modelValue) const override;

private:
    AnimationValue fromValue_;
    AnimationValue toValue_;
    AnimationValue byValue_;
};

}  // namespace kit
