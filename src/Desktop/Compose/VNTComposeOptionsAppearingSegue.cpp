/*
 * Runs the inherited segue first, then hands the panel's authorization switch, drop-down and error
 * button to the message options controller. When either end of the segue is missing or of another
 * class, nothing is handed over.
 */
#include "Desktop/Compose/VNTComposeOptionsAppearingSegue.h"

#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"
#include "Desktop/Compose/VNTMessageComposeOptionsControllerOSX.h"
#include "appkit/Control.h"
#include "appkit/PopUpButton.h"

void VNTComposeOptionsAppearingSegue::perform() {
    kit::StoryboardSegue::perform();
    auto options = std::dynamic_pointer_cast<VNTMessageOptionsController>(sourceController());
    auto panel = std::dynamic_pointer_cast<VNTMessageComposeOptionsControllerOSX>(destinationController());
    if (!options || !panel) {
        return;
    }
    options->setAuthSwitch(panel->authSwitch());
    options->setAuthDropDown(panel->authDropDown());
    options->setAuthErrorButton(panel->authErrorButton());
    // The panel's scene cannot name the controller that embeds it: the controls' actions go
    // to it from now on.
    auto dropDown = panel->authDropDown();
    for (const kit::Ref<kit::Control>& control :
         {kit::Ref<kit::Control>(panel->authSwitch()), kit::Ref<kit::Control>(dropDown ? dropDown->popUpButton() : nullptr)}) {
        // A control that already has a target keeps it. A null control, such as the button of an
        // absent drop-down, is passed over.
        if (control && !control->target()) {
            control->setTarget(options);
        }
    }
}
