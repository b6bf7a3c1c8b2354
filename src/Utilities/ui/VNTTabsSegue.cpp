/*
 * Swaps the scene through the inherited replace segue and then records the new tab and controller
 * on the tab controller. The sender must be set before perform, since it decides which tab becomes
 * active.
 */
#include "Utilities/ui/VNTTabsSegue.h"

#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/VNTTabViewController.h"

kit::Ref<kit::View> VNTTabsSegue::sourceView() {
    auto tabs = std::dynamic_pointer_cast<VNTTabViewController>(sourceController());
    if (!tabs) {
        return VNTReplaceSubviewSegue::sourceView();
    }
    auto container = tabs->containerView();
    return container ? container : tabs->view();
}

void VNTTabsSegue::perform() {
    auto tabs = std::dynamic_pointer_cast<VNTTabViewController>(sourceController());
    auto sender = std::dynamic_pointer_cast<kit::View>(segueSender());
    if (!tabs || !sender) {
        return;
    }
    // This has to be checked before the swap, while activeTab still names the tab whose scene is
    // shown.
    if (VantoraUtils::hasAncestor(sender, tabs->activeTab())) {
        return;  // the tab is shown already
    }
    VNTReplaceSubviewSegue::perform();
    // The sender may be a button inside the tab, so the search goes from the sender itself up to
    // the enclosing VNTTabView.
    tabs->setActiveTab(VantoraUtils::ancestorViewOrSelfWithClass<VNTTabView>(sender));
    tabs->setActiveController(destinationViewController());
}
