#pragma once

#include "Framework/VNTTargetOperation.h"
#include "foundation/Object.h"
#include "services/UserNotification.h"

// Base of the send tasks (messages, file requests). After a successful send, when the user
// wants notifications, it delivers the task's notice silently and plays the sent sound.
class VNTTargetCompose : public VNTTargetOperation {
public:
    static constexpr const char* kSentSoundName = "Mail Sent.aiff";

    // What the send produced; none in the base.
    virtual kit::Ref<kit::Object> resultingObject() const { return nullptr; }
    // A new notice telling the user what was sent; none in the base.
    virtual kit::Ref<kit::UserNotification> createNotification() const { return nullptr; }
    void operationSuccessful() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTTargetCompose>(); }
};
