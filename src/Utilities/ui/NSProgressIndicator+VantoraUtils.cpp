/*
 * Reads and writes an indicator's value as a float, and copies the state of a progress object onto
 * an indicator. The copy settles the mode and the range first, then writes the value through the
 * plain setProgress.
 */
#include "Utilities/ui/NSProgressIndicator+VantoraUtils.h"

namespace VantoraUtils {

float progress(const kit::Ref<kit::ProgressIndicator>& indicator) {
    return indicator ? float(indicator->doubleValue()) : 0.0f;
}

void setProgress(const kit::Ref<kit::ProgressIndicator>& indicator, float progress) {
    if (indicator) {
        indicator->setDoubleValue(progress);
    }
}

void setProgress(const kit::Ref<kit::ProgressIndicator>& indicator, float progress, bool) {
    setProgress(indicator, progress);
}

void setProgressObject(const kit::Ref<kit::ProgressIndicator>& indicator, const kit::Ref<kit::Progress>& progress,
                       bool) {
    if (!indicator || !progress) {
        return;
    }
    if (progress->isIndeterminate()) {
        // Only the change into the indeterminate state starts the animation; repeated updates
        // leave an indicator that is already indeterminate alone.
        if (!indicator->isIndeterminate()) {
            indicator->setIndeterminate(true);
            indicator->startAnimation();
        }
        return;
    }
    indicator->setIndeterminate(false);
    // The fraction below is only right against this range, whatever range the indicator had
    // before.
    indicator->setMinValue(0);
    indicator->setMaxValue(1);
    auto total = progress->totalUnitCount();
    // 3 of 4 units gives 0.75; without the casts the integer division would give 0.
    float fraction = total > 0 ? float(progress->completedUnitCount()) / float(total) : 0.0f;
    setProgress(indicator, fraction);
}

void setProgressObject(const kit::Ref<kit::ProgressIndicator>& indicator, const kit::Ref<kit::Progress>& progress) {
    setProgressObject(indicator, progress, false);
}

}  // namespace VantoraUtils
