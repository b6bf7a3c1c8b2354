/*
 * Turns on the flag that animatesByItself reports, then asks for a redraw.
 */
#include "appkit/ProgressIndicator.h"

namespace kit {

void ProgressIndicator::startAnimation(const Ref<Object>& sender) {
    animating_ = true;
    setNeedsDisplay(true);
    noteAnimating();
}

}  // namespace kit
