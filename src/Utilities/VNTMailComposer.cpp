/*
 * Gathers the parts of a message under one mutex and, on request, passes copies of them to the
 * compose-e-mail service. An added text or attachment goes into two lists, its own typed one and
 * the mixed one. Only the mixed list is handed over; the typed lists just answer their getters.
 */
#include "Utilities/VNTMailComposer.h"

bool VNTMailComposer::canCompose() {
    // The static is set by the first call, so later calls repeat that answer even if the service
    // has come or gone since.
    static const bool available =
        kit::SharingService::sharingServiceNamed(kit::kSharingServiceNameComposeEmail) != nullptr;
    return available;
}

std::vector<std::string> VNTMailComposer::toRecipients() const {
    std::lock_guard lock(mutex_);
    return toRecipients_;
}

void VNTMailComposer::setToRecipients(std::vector<std::string> recipients) {
    std::lock_guard lock(mutex_);
    toRecipients_ = std::move(recipients);
}

std::string VNTMailComposer::subject() const {
    std::lock_guard lock(mutex_);
    return subject_;
}

void VNTMailComposer::setSubject(std::string subject) {
    std::lock_guard lock(mutex_);
    subject_ = std::move(subject);
}

std::vector<VNTMailComposer::Item> VNTMailComposer::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

std::vector<std::string> VNTMailComposer::bodyTexts() const {
    std::lock_guard lock(mutex_);
    return bodyTexts_;
}

std::vector<kit::URL> VNTMailComposer::attachmentsURLs() const {
    std::lock_guard lock(mutex_);
    return attachmentsURLs_;
}

void VNTMailComposer::addBodyItem(const std::string& text) {
    std::lock_guard lock(mutex_);
    bodyTexts_.push_back(text);
    // Adding text a, a file, then text b gives items a, file, b but body texts a, b.
    items_.emplace_back(text);
}

void VNTMailComposer::addAttachmentItem(const kit::URL& fileURL) {
    std::lock_guard lock(mutex_);
    attachmentsURLs_.push_back(fileURL);
    items_.emplace_back(fileURL);
}

void VNTMailComposer::composeAsyncWithCompletion(const std::function<void()>& completion) {
    if (auto service = kit::SharingService::sharingServiceNamed(kit::kSharingServiceNameComposeEmail)) {
        // Each getter locks and copies by itself, so the mutex is free again before the service is
        // called.
        service->setRecipients(toRecipients());
        service->setSubject(subject());
        service->performWithItems(items());
    }
    // Runs even when no service was found, so it does not tell that a message was opened.
    if (completion) {
        completion();
    }
}
