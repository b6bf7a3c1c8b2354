#pragma once

#include <cstdint>
#include <functional>

#include "appkit/View.h"

// Shows a strip of tool buttons while the mouse is over it and the owner allows it, and
// hides it again, in staged delayed steps: the backdrop 0.15 s after a show request, the
// tools (each button popping in) after 0.25 s; tools and backdrop away 0.15 s after a hide
// request. Every request voids the pending steps of the earlier ones, so a mouse that only
// passes over shows nothing. Its tracking view (a direct subview with the tool box as
// target) tells it where the mouse is. Main thread only.
class VNTToolBox : public kit::View {
public:
    using CanShow = std::function<bool()>;
    using kit::View::View;

    kit::Ref<kit::View> tools() const { return tools_.lock(); }
    void setTools(const kit::Ref<kit::View>& tools) { tools_ = tools; }
    kit::Ref<kit::View> background() const { return background_.lock(); }
    void setBackground(const kit::Ref<kit::View>& background) { background_ = background; }
    // Whether the tools are hidden or being hidden.
    bool toolsHidden() const { return toolsHidden_; }
    void setToolsHidden(bool hidden);
    // Whether the tools may show now; unset answers YES.
    const CanShow& canShow() const { return canShow_; }
    void setCanShow(CanShow canShow) { canShow_ = std::move(canShow); }
    // The generation of the latest show or hide request.
    std::int32_t animationID() const { return animationID_; }

    void awakeFromNib() override;
    void viewDidMoveToWindow() override;
    void mouseEntered(const kit::Ref<kit::Event>& event) override { updateVisibility(); }
    void mouseMoved(const kit::Ref<kit::Event>& event) override { updateVisibility(); }
    void mouseExited(const kit::Ref<kit::Event>& event) override { updateVisibility(); }
    // Shows the tools when the mouse is inside and they may show, else hides them.
    void updateVisibility();

private:
    void _show();
    void _hide();
    // Runs the step after the delay on the main run loop, unless the tool box has gone or a
    // newer request (or another direction) has come since.
    void afterDelay(double seconds, bool hidden, std::function<void(VNTToolBox&)> step);

    kit::WeakRef<kit::View> tools_;
    kit::WeakRef<kit::View> background_;
    bool toolsHidden_ = false;
    CanShow canShow_;
    std::int32_t animationID_ = 0;
};
