/*
 * Hides or fades out the old view, remembers the new one and then shows it.
 */
#include "Utilities/ui/VNTAppearanceView.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

void VNTAppearanceView::setVisibleView(const kit::Ref<kit::View>& view) { setVisibleView(view, false); }

void VNTAppearanceView::setVisibleView(const kit::Ref<kit::View>& view, bool animated) {
    // Setting the current view again starts no second fade. A null view gets past this when one is
    // shown, and leaves none visible.
    if (view == visibleView_) {
        return;
    }
    if (visibleView_) {
        if (animated) {
            VantoraUtils::fadeOut(visibleView_);
        } else {
            visibleView_->setHidden(true);
        }
    }
    visibleView_ = view;
    if (visibleView_) {
        if (animated) {
            VantoraUtils::fadeIn(visibleView_);
        } else {
            visibleView_->setHidden(false);
        }
    }
}
