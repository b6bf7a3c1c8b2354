/*
 * Turns the events of one tracking area, and a position check made each time that area is built,
 * into enter, move and exit calls on the target. Both sources meet in mouseEntered and
 * mouseExited, where mouseInside_ drops repeats, so the check can report the position without
 * knowing what was told before. A changed flag takes effect when the area is next rebuilt.
 */
#include "Utilities/ui/VNTTrackingView.h"

#include "appkit/Event.h"
#include "appkit/Window.h"

void VNTTrackingView::viewDidMoveToWindow() {
    kit::View::viewDidMoveToWindow();
    if (!window()) {
        mouseInside_ = false;  // nothing to tell: the target left with the view
    }
}

void VNTTrackingView::awakeFromNib() {
    kit::View::awakeFromNib();
    trackMove_ = true;
    trackEnterAndExit_ = true;
}

void VNTTrackingView::updateTrackingAreas() {
    kit::View::updateTrackingAreas();
    // The old area goes first: trackingArea_ holds just one, so an area left in the view could no
    // longer be removed through it.
    if (trackingArea_) {
        removeTrackingArea(trackingArea_);
        trackingArea_.reset();
    }
    createTrackingArea();
}

void VNTTrackingView::createTrackingArea() {
    // With both flags off the position check is skipped too, and mouseInside_ keeps its value.
    if (!trackMove_ && !trackEnterAndExit_) {
        return;
    }
    std::uint64_t options = kit::kTrackingActiveAlways;
    if (trackMove_) {
        options |= kit::kTrackingMouseMoved;
    }
    if (trackEnterAndExit_) {
        options |= kit::kTrackingMouseEnteredAndExited;
    }
    trackingArea_ = kit::make<kit::TrackingArea>(bounds(), options, sharedAs<kit::Responder>());
    addTrackingArea(trackingArea_);

    // The mouse may have come or gone while the area was away.
    auto w = window();
    // Without a window there is no position to ask for, so the mouse counts as outside.
    bool inside = false;
    if (w) {
        inside = bounds().contains(convertPointFromView(w->mouseLocationOutsideOfEventStream(), nullptr));
    }
    if (inside) {
        mouseEntered(kit::Event::otherEvent(kit::EventType::MouseEntered, w));
    } else {
        mouseExited(kit::Event::otherEvent(kit::EventType::MouseExited, w));
    }
}

void VNTTrackingView::mouseEntered(const kit::Ref<kit::Event>& event) {
    if (mouseInside_) {
        return;
    }
    mouseInside_ = true;
    if (auto t = target()) {
        t->mouseEntered(event);
    }
}

void VNTTrackingView::mouseMoved(const kit::Ref<kit::Event>& event) {
    if (!mouseInside_) {
        // A move may come before any enter, for instance when only moves are tracked; the target
        // then still hears the enter first.
        mouseEntered(event);
    }
    if (auto t = target()) {
        t->mouseMoved(event);
    }
}

void VNTTrackingView::mouseExited(const kit::Ref<kit::Event>& event) {
    if (!mouseInside_) {
        return;
    }
    mouseInside_ = false;
    if (auto t = target()) {
        t->mouseExited(event);
    }
}
