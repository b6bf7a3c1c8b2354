#include "Desktop/Compose/VNTMessageAttachmentsSegue.h"

#include "Common/API/Compose/VNTComposeController.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"

void VNTMessageAttachmentsSegue::perform() {
    kit::StoryboardSegue::perform();
    auto compose = std::dynamic_pointer_cast<VNTComposeController>(sourceController());
    auto list = std::dynamic_pointer_cast<VNTAttachmentsListController>(destinationController());
    if (!compose || !list) {
        return;
    }
    // The compose window's own segue hook may have taken the list in already.
    if (compose->attachments() != list) {
        compose->setAttachments(list);
    }
    // Uploads made from the list's prototype report to the compose window, which lists each
    // uploaded attachment among the recent uploads.
    auto files = list->remoteList();
    if (auto prototype = files ? files->uploadOperation() : nullptr) {
        prototype->setTargetController(compose);
    }
}
