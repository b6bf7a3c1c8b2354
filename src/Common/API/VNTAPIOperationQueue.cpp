#include "Common/API/VNTAPIOperationQueue.h"

#include "Common/API/VNTApi.h"
#include "Common/API/VNTClientInfoWaitingOperation.h"
#include "Framework/VNTTargetOperation.h"
#include "Utilities/VNTStringToken.h"

namespace {
constexpr const char* kConnectingTokenID = "ConnectingToServer";
constexpr const char* kConnectingText = "Connecting to the server";
}  // namespace

void VNTAPIOperationQueue::addOperation(const kit::Ref<kit::Operation>& operation) {
    // A refused task neither waits for the client info nor makes the queue fetch it.
    if (!operation || !operation->canJoinQueue()) {
        return;
    }
    auto task = std::dynamic_pointer_cast<VNTTargetOperation>(operation);
    if (!task) {
        VNTTargetOperationQueue::addOperation(operation);
        return;
    }
    if (VNTApi::shared()->clientInfoLoaded()) {
        {
            std::lock_guard lock(mutex_);
            clientInfoWaitingOperation_ = nullptr;
        }
        VNTTargetOperationQueue::addOperation(operation);
        return;
    }
    kit::Ref<VNTClientInfoWaitingOperation> waiting;
    bool made = false;
    {
        std::lock_guard lock(mutex_);
        if (!clientInfoWaitingOperation_ || clientInfoWaitingOperation_->isFinished()) {
            clientInfoWaitingOperation_ = kit::make<VNTClientInfoWaitingOperation>();
            made = true;
        }
        waiting = clientInfoWaitingOperation_;
    }
    if (made) {
        waiting->setTargetController(task->targetController());
        waiting->setMessage(VNTStringToken::tokenWithID(kConnectingTokenID, kConnectingText, kConnectingText));
        // Outside the lock: adding reports to the main thread and waits for it.
        VNTTargetOperationQueue::addOperation(waiting);
    }
    task->addDependency(waiting);
    VNTTargetOperationQueue::addOperation(task);
}

kit::Ref<VNTClientInfoWaitingOperation> VNTAPIOperationQueue::clientInfoWaitingOperation() const {
    std::lock_guard lock(mutex_);
    return clientInfoWaitingOperation_;
}
