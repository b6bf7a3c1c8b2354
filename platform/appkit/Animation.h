#pragma once

#include <optional>
#include <string>

#include "appkit/AnimationDelegate.h"
#include "appkit/AnimationValue.h"
#include "appkit/MediaTimingFunction.h"
#include "foundation/Object.h"

namespace kit {

// Fill modes: whether an animation's values show before it begins and after it ends.
inline constexpr const char* kFillModeRemoved = "removed";
inline constexpr const char* kFillModeForwards = "forwards";
inline constexpr const char* kFillModeBackwards = "backwards";
inline constexpr const char* kFillModeBoth = "both";

// The duration an animation runs for when none is set.
inline constexpr double kDefaultAnimationDuration = 0.25;

// A change of layer properties over time, run by the layer it is added to on the kit clock.
class Animation : public Object {
public:
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    // The duration it runs for: the set one, or the default when none (0) is set.
    double effectiveDuration() const { return duration_ > 0 ? duration_ : kDefaultAnimationDuration; }
    Ref<MediaTimingFunction> timingFunction() const { return timingFunction_; }
    void setTimingFunction(const Ref<MediaTimingFunction>& function) { timingFunction_ = function; }
    const std::string& fillMode() const { return fillMode_; }
    void setFillMode(std::string mode) { fillMode_ = std::move(mode); }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool value) { removedOnCompletion_ = value; }
    bool fillsForwards() const { return fillMode_ == kFillModeForwards || fillMode_ == kFillModeBoth; }

    // The delegate is held strongly, as the platform does, except when the animation is its
    // own delegate (held weakly then, so that it does not keep itself alive).
    Ref<AnimationDelegate> delegate() const;
    void setDelegate(const Ref<AnimationDelegate>& delegate);

    // The value the animation gives the key path at a share of its time (0 to 1), starting
    // from the layer's model value; none when it does not animate that key path.
    virtual std::optional<AnimationValue> valueAt(const std::string& keyPath, double t,
                                                  const AnimationValue& modelValue) const {
        return std::nullopt;
    }
    // The share of the change at a share of time, by the timing function (linear without).
    double pace(double t) const;

    // Sent by the layer that runs the animation.
    void sendDidStart();
    void sendDidStop(bool finished);

private:
    double duration_ = 0;
    Ref<MediaTimingFunction> timingFunction_;
    std::string fillMode_ = kFillModeRemoved;
    bool removedOnCompletion_ = true;
    Ref<AnimationDelegate> strongDelegate_;
    std::weak_ptr<AnimationDelegate> selfDelegate_;
};

}  // namespace kit
