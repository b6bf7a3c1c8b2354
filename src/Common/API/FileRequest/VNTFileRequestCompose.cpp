/*
 * Keeps a reference to the file request beside the task's list of operations, so that the notice
 * can be worded from the request's settings. Whoever builds the task must set the reference and
 * add the same request as an operation, because copying finds the request by comparing the two.
 */
#include "Common/API/FileRequest/VNTFileRequestCompose.h"

kit::Ref<VNTFileRequest> VNTFileRequestCompose::fileRequest() const {
    std::lock_guard lock(mutex_);
    return fileRequest_;
}

void VNTFileRequestCompose::setFileRequest(kit::Ref<VNTFileRequest> request) {
    std::lock_guard lock(mutex_);
    fileRequest_ = std::move(request);
}

kit::Ref<kit::UserNotification> VNTFileRequestCompose::createNotification() const {
    auto notification = kit::make<kit::UserNotification>();
    notification->setTitle("File request has been sent");
    // Without a request the notice carries its title alone; an absent subject or text becomes an
    // empty string.
    if (auto request = fileRequest()) {
        const auto source = request->source();
        notification->setSubtitle(VantoraCommon::fileRequestSubject(source).value_or(std::string()));
        notification->setInformativeText(VantoraCommon::fileRequestText(source).value_or(std::string()));
    }
    return notification;
}

void VNTFileRequestCompose::prepareCopyOperations(const VNTTargetOperation& source) {
    VNTTargetCompose::prepareCopyOperations(source);
    const auto* task = dynamic_cast<const VNTFileRequestCompose*>(&source);
    const auto original = task ? task->fileRequest() : nullptr;
    const auto originals = source.operations();
    // The base call above has filled this list. Originals and copies are paired by position: if
    // the source's request is its operation 0, copy 0 becomes the reference here.
    const auto copies = operations();
    kit::Ref<VNTFileRequest> copied;
    for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
        if (originals[i] == original) {
            copied = std::dynamic_pointer_cast<VNTFileRequest>(copies[i]);
        }
    }
    // When nothing matched this stores null, so the copy never refers to the source's own request.
    setFileRequest(copied);
}
