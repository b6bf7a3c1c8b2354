#include "Desktop/Compose/VNTMessageAttachmentsSegue.h"

#include "Common/API/Compose/VNTComposeController.h"

void VNTMessageAttachmentsSegue::perform() {
    kit::StoryboardSegue::perform();
    auto compose = std::dynamic_pointer_cast<VNTComposeController>(sourceController());
    auto list = std::dynamic_pointer_cast<VNTAttachmentsListController>(destinationController());
    // The compose window's own segue hook may have taken the list in already.
    if (compose && list && compose->attachments() != list) {
        compose->setAttachments(list);
    }
}
