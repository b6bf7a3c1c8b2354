/*
 * Closes the sheet of the recent-uploads picker by going from the segue to the picker, its window,
 * that window's controller and its closeWindow block; a missing link ends the walk quietly. Done
 * uses the same two static methods.
 */
#include "Desktop/Compose/VNTMessageRecentsViewCancelSegue.h"

#include "Desktop/Compose/VNTMessageRecentAttachmentsWindowController.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"

void VNTMessageRecentsViewCancelSegue::perform() { closePickerWindow(*this); }

kit::Ref<kit::Object> VNTMessageRecentsViewCancelSegue::pickerOf(const VNTStoryboardUnwindSegue& segue) {
    auto source = segue.sourceController();
    return source ? source : segue.destinationController();
}

void VNTMessageRecentsViewCancelSegue::closePickerWindow(const VNTStoryboardUnwindSegue& segue) {
    auto controller = std::dynamic_pointer_cast<kit::ViewController>(pickerOf(segue));
    // Asked first, because view() would load a view just to close it.
    if (!controller || !controller->isViewLoaded()) {
        return;
    }
    auto window = controller->view()->window();
    auto windowController =
        std::dynamic_pointer_cast<VNTMessageRecentAttachmentsWindowController>(window ? window->windowController() : nullptr);
    if (windowController && windowController->closeWindow()) {
        // A copy, since the block may replace or release the stored one while it runs.
        auto close = windowController->closeWindow();
        close();
    }
}
