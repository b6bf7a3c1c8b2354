#pragma once

#include <mutex>

#include "Common/API/Message/VNTMessageCompose.h"
#include "Common/API/VNTTargetCompose.h"

// Sending one message as a user-level task: it runs its message request, which the composer
// adds to it as its one request. Its result is the sent message; its notice names the subject.
class VNTMessageComposeOperation : public VNTTargetCompose {
public:
    kit::Ref<VNTMessageCompose> messageOperation() const;
    void setMessageOperation(kit::Ref<VNTMessageCompose> request);

    // The sent message, once the request succeeded.
    kit::Ref<kit::Object> resultingObject() const override;
    // "Message has been sent", with the subject as subtitle and the body text as its text.
    kit::Ref<kit::UserNotification> createNotification() const override;
    // A copy follows its own copy of the message request.
    void prepareCopyOperations(const VNTTargetOperation& source) override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTMessageComposeOperation>(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTMessageCompose> messageOperation_;
};
