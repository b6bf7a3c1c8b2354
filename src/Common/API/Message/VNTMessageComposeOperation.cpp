/*
 * Ties a send task to one message request and reads the result and the notice from that request
 * when asked, so nothing is stored twice. The mutex guards only the pointer: readers take their
 * own reference and then work without the lock.
 */
#include "Common/API/Message/VNTMessageComposeOperation.h"

#include "Common/API/NSMutableDictionary+VantoraCommon_Message.h"

kit::Ref<VNTMessageCompose> VNTMessageComposeOperation::messageOperation() const {
    std::lock_guard lock(mutex_);
    return messageOperation_;
}

void VNTMessageComposeOperation::setMessageOperation(kit::Ref<VNTMessageCompose> request) {
    std::lock_guard lock(mutex_);
    messageOperation_ = std::move(request);
}

kit::Ref<kit::Object> VNTMessageComposeOperation::resultingObject() const {
    auto request = messageOperation();
    return request ? request->result() : nullptr;
}

kit::Ref<kit::UserNotification> VNTMessageComposeOperation::createNotification() const {
    auto notification = kit::make<kit::UserNotification>();
    notification->setTitle("Message has been sent");
    if (auto request = messageOperation()) {
        const auto source = request->source();
        // Settings without a subject or text give empty strings here, not a missing notice.
        notification->setSubtitle(VantoraCommon::messageSubject(source).value_or(std::string()));
        notification->setInformativeText(VantoraCommon::messageText(source).value_or(std::string()));
    }
    return notification;
}

void VNTMessageComposeOperation::prepareCopyOperations(const VNTTargetOperation& source) {
    VNTTargetCompose::prepareCopyOperations(source);
    const auto* task = dynamic_cast<const VNTMessageComposeOperation*>(&source);
    const auto original = task ? task->messageOperation() : nullptr;
    const auto originals = source.operations();
    const auto copies = operations();
    kit::Ref<VNTMessageCompose> copied;
    // Requests are matched by position, so the base call above must come first and keep the
    // source's order. If the original request is originals[1], copies[1] becomes this task's
    // request; with no match the pointer ends null and the task has no result.
    for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
        if (originals[i] == original) {
            copied = std::dynamic_pointer_cast<VNTMessageCompose>(copies[i]);
        }
    }
    setMessageOperation(copied);
}
