/*
 * Runs a file-link upload as two requests, the chunked upload of the file and the creation of a
 * link from it, then hands the link to the user. A first run enters through setupAPI, which picks
 * the placeholder item and calls createOperations; a copy gets its requests through
 * prepareCopyOperations. The mutex guards the two request references and the weak view controller,
 * which the accessors copy out under the lock.
 */
#include "Common/API/FileLink/VNTFileLinkUploadOperation.h"

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/FileLink/VNTRemoteListItemOperation+VNTFileLink.h"

namespace {

constexpr const char* kUploadCategory = "link";

}  // namespace

void VNTFileLinkUploadOperation::setupAPI() {
    VNTAPIUploadOperation::setupAPI();
    const auto url = localURL();
    if (!url) {
        return;  // nothing to upload
    }
    auto placeholder = VNTFileLinkItem::fileLink(*this);
    if (!placeholder) {
        placeholder = VNTFileLink::fileObjectWithLocalURL(*url);
    }
    // Made before the item is set, so that the upload's first check sees the file as the
    // user gave it, before any copy or zip.
    createOperations();
    VNTFileLinkItem::setFileLink(*this, placeholder);
}

void VNTFileLinkUploadOperation::createOperations() {
    const auto url = localURL();
    if (!url) {
        return;
    }
    // Asked when the upload runs: by then localURL names the zip of a folder.
    kit::WeakRef<VNTFileLinkUploadOperation> weakSelf = sharedAs<VNTFileLinkUploadOperation>();
    // The fallback for the closure below: if this operation is gone or names no file by the time
    // the upload asks, the upload still gets the URL known now. The closure holds the operation
    // weakly because the operation owns the upload, and a strong reference would keep both alive
    // in a cycle.
    const auto given = *url;
    auto upload = VNTFileUploadChunked::newWithFileURLFunc(
        [weakSelf, given] {
            auto self = weakSelf.lock();
            return self ? self->localURL().value_or(given) : given;
        },
        kUploadCategory);
    auto create = VNTFileLinkCreate::newWithChunkedUpload(upload);
    {
        // Only the two assignments are locked. The calls that follow run unlocked, as mutex_ is
        // not recursive and upload() or create() would lock it again.
        std::lock_guard lock(mutex_);
        upload_ = upload;
        create_ = create;
    }
    setSource(create);
    // Clears the requests of an earlier call, so that calling this again does not queue the file
    // twice. The upload is added before the creation, which needs its attachment.
    removeAllOperations();
    addOperation(upload, 1.0);
    addOperation(create);
}

void VNTFileLinkUploadOperation::prepareCopy(const VNTTargetOperation& source) {
    VNTAPIUploadOperation::prepareCopy(source);
    if (const auto* upload = dynamic_cast<const VNTFileLinkUploadOperation*>(&source)) {
        setViewController(upload->viewController());
    }
}

void VNTFileLinkUploadOperation::prepareCopyOperations(const VNTTargetOperation&) { createOperations(); }

void VNTFileLinkUploadOperation::operationSuccessful() {
    VNTAPIUploadOperation::operationSuccessful();
    const auto link = VNTFileLinkItem::fileLink(*this);
    if (!link) {
        return;
    }
    link->copyToClipboard();
    // The controller may be gone by now; the link has been copied either way and only the notice
    // is dropped.
    if (auto controller = viewController()) {
        controller->showNotification("Upload finished", successMessage(link->remoteItemName()));
    }
}

std::string VNTFileLinkUploadOperation::successMessage(const std::string& fileName) {
    return fileName + " has been uploaded successfully,\nthe link has been copied to the clipboard";
}

kit::Ref<VNTFileUploadChunked> VNTFileLinkUploadOperation::upload() const {
    std::lock_guard lock(mutex_);
    return upload_;
}

kit::Ref<VNTFileLinkCreate> VNTFileLinkUploadOperation::create() const {
    std::lock_guard lock(mutex_);
    return create_;
}

kit::Ref<VNTViewController> VNTFileLinkUploadOperation::viewController() const {
    std::lock_guard lock(mutex_);
    return viewController_.lock();
}

void VNTFileLinkUploadOperation::setViewController(const kit::Ref<VNTViewController>& controller) {
    std::lock_guard lock(mutex_);
    viewController_ = controller;
}
