/*
 * Ties the picker's list to the life of its view: entering a window or gaining a parent starts a
 * load. Done only runs the installed callback, which has to read the choice from the list itself.
 */
#include "Common/API/Attachment/VNTRecentAttachmentsController.h"

#include "appkit/View.h"

void VNTRecentAttachmentsController::postInit() {
    VNTTargetViewController::postInit();
    registerAction("doneAction:", [this](const kit::Ref<kit::Object>& sender) { doneAction(sender); });
}

void VNTRecentAttachmentsController::viewDidMoveToWindow() {
    VNTTargetViewController::viewDidMoveToWindow();
    // Without a window the view has just left one, and a list that has loaded is not fetched again
    // merely because the view comes back.
    if (isViewLoaded() && view()->window() && remoteList_ && !remoteList_->itemsLoaded()) {
        loadList();
    }
}

void VNTRecentAttachmentsController::didMoveToParentViewController(const kit::Ref<kit::ViewController>& parent) {
    if (parent) {
        // Unlike the window case, this does not ask whether the list has loaded already.
        loadList();
    }
}

void VNTRecentAttachmentsController::updateSelectedAttachments(const VNTRecentAttachments::Attachments& attachments) {
    if (remoteList_) {
        remoteList_->reloadWithAttached(attachments);
    }
}

void VNTRecentAttachmentsController::doneAction(const kit::Ref<kit::Object>&) { done(); }

void VNTRecentAttachmentsController::done() {
    if (didSelect_) {
        didSelect_();
    }
}

void VNTRecentAttachmentsController::loadList() {
    if (!remoteList_) {
        return;
    }
    if (!remoteList_->operationQueue()) {
        remoteList_->setOperationQueue(operationQueue());
    }
    remoteList_->load();
}
