/*
 * Puts a view into the item's borderless window, which is made once and reused for later views.
 */
#include "appkit/StatusItem.h"

#include "appkit/StatusBar.h"
#include "appkit/View.h"
#include "appkit/Window.h"

namespace kit {

void StatusItem::setView(const Ref<View>& view) {
    view_ = view;
    if (!view) {
        return;
    }
    if (!window_) {
        window_ = make<Window>(Rect{0, 0, length_, StatusBar::systemStatusBar()->thickness()},
                               kWindowStyleMaskBorderless);
    }
    window_->setContentView(view);
    // A new window starts at the origin, so the bar has to move it to the item's place.
    if (auto bar = statusBar()) {
        bar->placeItems();
    }
}

}  // namespace kit
