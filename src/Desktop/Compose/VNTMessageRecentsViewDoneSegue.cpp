/*
 * Closes the picker's sheet and then queues the picker's done on the main thread.
 */
#include "Desktop/Compose/VNTMessageRecentsViewDoneSegue.h"

#include "Common/API/Attachment/VNTRecentAttachmentsController.h"
#include "Desktop/Compose/VNTMessageRecentsViewCancelSegue.h"
#include "Utilities/NSThread+VantoraUtils.h"

void VNTMessageRecentsViewDoneSegue::perform() {
    VNTMessageRecentsViewCancelSegue::closePickerWindow(*this);
    auto picker = std::dynamic_pointer_cast<VNTRecentAttachmentsController>(
        VNTMessageRecentsViewCancelSegue::pickerOf(*this));
    if (!picker) {
        return;
    }
    // The block owns the picker, which so lives until done has run, even if the window lets go of
    // it meanwhile.
    VantoraUtils::performAction(kit::Thread::mainThread(), [picker] { picker->done(); }, false);
}
