#pragma once

#include "appkit/ProgressIndicator.h"
#include "foundation/Progress.h"

// A progress indicator as a fraction, and one that mirrors a progress object. Main thread
// only.
namespace VantoraUtils {

float progress(const kit::Ref<kit::ProgressIndicator>& indicator);
void setProgress(const kit::Ref<kit::ProgressIndicator>& indicator, float progress);
// The flag has no effect.
void setProgress(const kit::Ref<kit::ProgressIndicator>& indicator, float progress, bool animated);
// An indeterminate progress makes the indicator indeterminate and animating (when it is not
// already); a determinate one makes it a 0-to-1 bar at completed / total (0 for a total of 0
// or less).
void setProgressObject(const kit::Ref<kit::ProgressIndicator>& indicator, const kit::Ref<kit::Progress>& progress,
                       bool animated);
void setProgressObject(const kit::Ref<kit::ProgressIndicator>& indicator, const kit::Ref<kit::Progress>& progress);

}  // namespace VantoraUtils
