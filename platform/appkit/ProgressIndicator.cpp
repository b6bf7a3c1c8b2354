#include "appkit/ProgressIndicator.h"

#include "appkit/Window.h"

namespace kit {

void ProgressIndicator::startAnimation(const Ref<Object>& sender) {
    animating_ = true;
    setNeedsDisplay(true);
    if (auto w = window()) {
        w->viewStartedAnimating(std::static_pointer_cast<View>(shared_from_this()));
    }
}

}  // namespace kit
