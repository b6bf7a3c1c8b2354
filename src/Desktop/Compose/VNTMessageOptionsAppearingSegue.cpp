/*
 * Ties the compose view's trailing edge to the options panel's separator after the base segue has
 * performed. When either end is missing, it leaves the compose window's present constraint alone.
 */
#include "Desktop/Compose/VNTMessageOptionsAppearingSegue.h"

#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"
#include "Desktop/Compose/VNTMessageOptionsControllerOSX.h"

void VNTMessageOptionsAppearingSegue::perform() {
    kit::StoryboardSegue::perform();
    auto compose = std::dynamic_pointer_cast<VNTMessageComposeControllerOSX>(sourceController());
    auto options = std::dynamic_pointer_cast<VNTMessageOptionsControllerOSX>(destinationController());
    auto panel = options ? options->composeOSX() : nullptr;
    auto composeView = compose ? compose->messageComposeView() : nullptr;
    // The panel's view loader sets this outlet, so it is null until that view has loaded.
    auto separator = panel ? panel->separatorLine() : nullptr;
    if (!composeView || !separator) {
        return;
    }
    auto constraint = kit::LayoutConstraint::constraintWithItem(composeView, kit::LayoutAttribute::Trailing,
                                                               kit::LayoutRelation::Equal, separator,
                                                               kit::LayoutAttribute::Leading, 1.0, 0);
    constraint->setPriority(kit::kLayoutPriorityDefaultHigh);
    compose->setOptionsSeparatorConstraint(constraint);
}
