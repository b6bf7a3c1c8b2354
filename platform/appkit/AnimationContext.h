#pragma once

#include <functional>

#include "appkit/MediaTimingFunction.h"

namespace kit {

// The settings of the animations opened by beginGrouping and closed by endGrouping; the
// groupings nest. A grouping's completion handler runs on the main run loop once its
// duration has passed on the kit clock. Main thread only.
class AnimationContext {
public:
    // The innermost open grouping, else the base settings (0.25 s).
    static AnimationContext& currentContext();
    static void beginGrouping();
    static void endGrouping();
    static int groupingDepth();
    // Opens a grouping, lets the function set it up and make its changes, and closes it.
    static void runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                  std::function<void()> completion = nullptr);

    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    bool allowsImplicitAnimation() const { return allowsImplicitAnimation_; }
    void setAllowsImplicitAnimation(bool value) { allowsImplicitAnimation_ = value; }
    Ref<MediaTimingFunction> timingFunction() const { return timingFunction_; }
    void setTimingFunction(const Ref<MediaTimingFunction>& function) { timingFunction_ = function; }
    void setCompletionHandler(std::function<void()> handler) { completionHandler_ = std::move(handler); }

private:
    double duration_ = 0.25;
    bool allowsImplicitAnimation_ = false;
    Ref<MediaTimingFunction> timingFunction_;
    std::function<void()> completionHandler_;
};

}  // namespace kit
