#pragma once

#include <functional>

#include "appkit/AnimationDelegate.h"
#include "appkit/AnimationGroup.h"

// An animation group that is its own delegate and runs callbacks when it starts and when it
// stops, whether it ran to its end or was removed. Setting a callback chains it after the
// one already there, so several parties can each add an end step. Main thread only.
class VNTAnimationGroup : public kit::AnimationGroup, public kit::AnimationDelegate {
public:
    using Callback = std::function<void()>;

    void postInit() override;

    const Callback& onStart() const { return onStart_; }
    void setOnStart(Callback callback);
    const Callback& onEnd() const { return onEnd_; }
    void setOnEnd(Callback callback);

    void animationDidStart(const kit::Ref<kit::Animation>& animation) override;
    // The finished flag is not looked at: a removed group ends as well.
    void animationDidStop(const kit::Ref<kit::Animation>& animation, bool finished) override;

private:
    static Callback chain(Callback first, Callback then);

    Callback onStart_;
    Callback onEnd_;
};
