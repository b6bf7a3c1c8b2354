#pragma once

#include "appkit/TrackingArea.h"
#include "appkit/View.h"

// A view that follows the mouse over its bounds and tells its target when the mouse
// enters, moves inside and leaves: each entering and leaving is told once, and after every
// re-creation of its tracking area (a move, a resize, a scroll under a still mouse) it
// checks again where the mouse is. Main thread only.
class VNTTrackingView : public kit::View {
public:
    using kit::View::View;

    kit::Ref<kit::View> target() const { return target_.lock(); }
    void setTarget(const kit::Ref<kit::View>& target) { target_ = target; }
    bool trackMove() const { return trackMove_; }
    void setTrackMove(bool value) { trackMove_ = value; }
    bool trackEnterAndExit() const { return trackEnterAndExit_; }
    void setTrackEnterAndExit(bool value) { trackEnterAndExit_ = value; }
    // Whether the mouse is inside, as last told.
    bool mouseInside() const { return mouseInside_; }
    const kit::Ref<kit::TrackingArea>& trackingArea() const { return trackingArea_; }

    void viewDidMoveToWindow() override;
    void awakeFromNib() override;
    void updateTrackingAreas() override;
    void mouseEntered(const kit::Ref<kit::Event>& event) override;
    void mouseMoved(const kit::Ref<kit::Event>& event) override;
    void mouseExited(const kit::Ref<kit::Event>& event) override;

private:
    // Makes the tracking area for the flags and tells where the mouse is now.
    void createTrackingArea();

    kit::WeakRef<kit::View> target_;
    bool trackMove_ = true;
    bool trackEnterAndExit_ = true;
    bool mouseInside_ = false;
    kit::Ref<kit::TrackingArea> trackingArea_;
};
