#pragma once

#include <mutex>

#include "appkit/View.h"
#include "Utilities/ui/VNTTabView.h"
#include "Utilities/ui/VNTViewController.h"

// A tab container driven by tab segues: it shows the scene of its active tab in its
// container view, starting with the tab an interface file names. Main thread only.
class VNTTabViewController : public VNTViewController {
public:
    using VNTViewController::VNTViewController;

    kit::Ref<VNTTabView> activeTab() const { return activeTab_; }
    // Moves the selection from the current tab to the new one.
    void setActiveTab(const kit::Ref<VNTTabView>& tab);
    kit::Ref<kit::ViewController> activeController() const;
    void setActiveController(const kit::Ref<kit::ViewController>& controller);
    kit::Ref<kit::View> containerView() const;
    void setContainerView(const kit::Ref<kit::View>& view);

    // Shows the scene of the active tab.
    void viewDidLoad() override;

private:
    kit::Ref<VNTTabView> activeTab_;
    mutable std::mutex mutex_;  // guards the two outlets below, which may be read anywhere
    kit::Ref<kit::ViewController> activeController_;
    kit::Ref<kit::View> containerView_;
};
