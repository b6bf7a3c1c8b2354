/*
 * Adjusts what the base cell draws: a different title colour on an emphasized background, and
 * shifted image and title positions.
 */
#include "Utilities/ui/VNTButtonCell.h"

#include "Utilities/ui/NSAttributedString+VantoraUtils.h"

kit::Rect VNTButtonCell::drawTitle(const kit::AttributedString& title, const kit::Rect& frame,
                                   const kit::Ref<kit::View>& view) {
    if (emphasizedColor_ && interiorBackgroundStyle() == kit::BackgroundStyle::Emphasized) {
        // The colour goes only into the string drawn now, so the usual colour is back once the
        // background is no longer emphasized.
        return kit::ButtonCell::drawTitle(VantoraUtils::appendingForegroundColor(title, *emphasizedColor_), frame,
                                          view);
    }
    return kit::ButtonCell::drawTitle(title, frame, view);
}

void VNTButtonCell::drawImage(const kit::Ref<kit::Image>& image, const kit::Rect& frame,
                              const kit::Ref<kit::View>& view) {
    kit::ButtonCell::drawImage(image, frame.offsetBy(imagePaddingLeft_, imagePaddingTop_), view);
}

kit::Rect VNTButtonCell::titleRectForBounds(const kit::Rect& bounds) const {
    // Moves the rectangle and keeps its size: with paddings 4 and 2, an origin of (10, 5) becomes
    // (14, 7).
    return kit::ButtonCell::titleRectForBounds(bounds).offsetBy(textPaddingLeft_, textPaddingTop_);
}
