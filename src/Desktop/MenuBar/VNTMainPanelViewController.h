#pragma once

#include "appkit/View.h"
#include "appkit/ViewController.h"

// The content of the menu-bar panel: its own view is the panel's background (the shape with
// the arrow) and the panel's content view; the main view goes into the container view.
class VNTMainPanelViewController : public kit::ViewController {
public:
    using kit::ViewController::ViewController;

    // Outlet, held weakly: where the main view is placed.
    kit::Ref<kit::View> containerView() const { return containerView_.lock(); }
    void setContainerView(const kit::Ref<kit::View>& view) { containerView_ = view; }

private:
    kit::WeakRef<kit::View> containerView_;
};
