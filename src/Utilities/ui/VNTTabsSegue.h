#pragma once

#include "Utilities/ui/VNTReplaceSubviewSegue.h"

// Switches the scene of a VNTTabViewController: the sender is the clicked tab (or a view
// inside it); the tab's scene replaces the shown one in the container view, and the tab
// becomes the active one. A click inside the active tab, a sender that is not a view, or a
// source that is not a tab controller does nothing. Main thread only.
class VNTTabsSegue : public VNTReplaceSubviewSegue {
public:
    using VNTReplaceSubviewSegue::VNTReplaceSubviewSegue;

    // The tab controller's container view, else its view.
    kit::Ref<kit::View> sourceView() override;
    void perform() override;
};
