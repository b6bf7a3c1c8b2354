#pragma once

#include "appkit/View.h"

namespace kit {

enum class ProgressIndicatorStyle { Bar = 0, Spinning = 1 };

// A bar or a spinner: a value between a minimum and a maximum, or indeterminate; it keeps
// whether it was asked to animate.
class ProgressIndicator : public View {
public:
    using View::View;

    double doubleValue() const { return value_; }
    void setDoubleValue(double value) { value_ = value; setNeedsDisplay(true); }
    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; setNeedsDisplay(true); }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; setNeedsDisplay(true); }
    bool isIndeterminate() const { return indeterminate_; }
    void setIndeterminate(bool value) { indeterminate_ = value; setNeedsDisplay(true); }
    ProgressIndicatorStyle style() const { return style_; }
    void setStyle(ProgressIndicatorStyle style) { style_ = style; setNeedsDisplay(true); }
    bool isDisplayedWhenStopped() const { return displayedWhenStopped_; }
    void setDisplayedWhenStopped(bool value) { displayedWhenStopped_ = value; setNeedsDisplay(true); }
    bool usesThreadedAnimation() const { return threaded_; }
    void setUsesThreadedAnimation(bool value) { threaded_ = value; }

    // A spinning indicator turns at each frame while it animates.
    void startAnimation(const Ref<Object>& sender = nullptr);
    void stopAnimation(const Ref<Object>& sender = nullptr) { animating_ = false; setNeedsDisplay(true); }
    bool isAnimating() const { return animating_; }
    bool animatesByItself() const override { return animating_; }

private:
    double value_ = 0;
    double minValue_ = 0;
    double maxValue_ = 100;
    bool indeterminate_ = true;
    ProgressIndicatorStyle style_ = ProgressIndicatorStyle::Bar;
    bool displayedWhenStopped_ = true;
    bool threaded_ = true;
    bool animating_ = false;
};

}  // namespace kit
