/*
 * Detaches the chosen controller and its view, then runs the hook and the completion. Animated
 * subclasses go through removeAfter, which delays these same steps until the animation ends.
 */
#include "Utilities/ui/VNTRemoveSubviewSegue.h"

#include "appkit/View.h"
#include "Utilities/ui/NSViewController+VantoraUtils.h"
#include "Utilities/ui/VNTAnimationGroup.h"

kit::Ref<kit::ViewController> VNTRemoveSubviewSegue::removingViewController() const {
    auto source = std::dynamic_pointer_cast<kit::ViewController>(sourceController());
    return unwindAncestor_ ? VantoraUtils::ancestorViewController(source) : source;
}

void VNTRemoveSubviewSegue::perform() {
    if (auto removing = removingViewController()) {
        removing->removeFromParentViewController();
        // A view that was never loaded has no superview to leave.
        if (removing->isViewLoaded()) {
            removing->view()->removeFromSuperview();
        }
    }
    // Both calls run even when there was no controller to remove.
    seguePerformed();
    runCompletion();
}

kit::Ref<kit::View> VNTRemoveSubviewSegue::sourceView() const {
    auto source = std::dynamic_pointer_cast<kit::ViewController>(sourceController());
    return source && source->isViewLoaded() ? source->view() : nullptr;
}

void VNTRemoveSubviewSegue::removeAfter(const kit::Ref<VNTAnimationGroup>& animation) {
    if (!animation) {
        // The qualified call skips an overriding perform, which would come back here with no
        // animation again and never finish.
        VNTRemoveSubviewSegue::perform();
        return;
    }
    // The segue stays alive until its animation has ended.
    auto self = std::static_pointer_cast<VNTRemoveSubviewSegue>(shared_from_this());
    animation->setOnEnd([self] { self->VNTRemoveSubviewSegue::perform(); });
}
