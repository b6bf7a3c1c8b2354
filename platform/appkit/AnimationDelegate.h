#pragma once

#include "foundation/Object.h"

namespace kit {

class Animation;

// Hears an animation start and stop; both arrive on the main run loop. finished is NO when
// the animation was removed (or replaced under its key) before it ran to its end.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(const Ref<Animation>& animation) {}
    virtual void animationDidStop(const Ref<Animation>& animation, bool finished) {}
};

}  // namespace kit
