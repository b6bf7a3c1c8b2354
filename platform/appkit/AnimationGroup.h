#pragma once

#include <vector>

#include "appkit/Animation.h"

namespace kit {

// Animations run together over the group's time. A member without a duration of its own
// runs for the group's whole duration; a longer one is cut at the group's end.
class AnimationGroup : public Animation {
public:
    const std::vector<Ref<Animation>>& animations() const { return animations_; }
    void setAnimations(std::vector<Ref<Animation>> animations) { animations_ = std::move(animations); }

    std::optional<AnimationValue> valueAt(const std::string& keyPath, double t,
                                          const AnimationValue& modelValue) const override;

private:
    std::vector<Ref<Animation>> animations_;
};

}  // namespace kit
