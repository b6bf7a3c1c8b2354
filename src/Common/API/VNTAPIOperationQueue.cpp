/*
 * Holds tasks back until the client info is loaded by making them depend on one shared waiting
 * operation. Operations that are no VNTTargetOperation skip the wait. The mutex guards only the
 * pointer to the shared operation and is released before anything is enqueued.
 */
#include "Common/API/VNTAPIOperationQueue.h"

#include "Common/API/VNTApi.h"
#include "Common/API/VNTClientInfoWaitingOperation.h"
#include "Framework/VNTTargetOperation.h"
#include "Utilities/VNTStringToken.h"

namespace {
constexpr const char* kConnectingTokenID = "ConnectingToServer";
constexpr const char* kConnectingText = "Connecting to the server";
}  // namespace

void VNTAPIOperationQueue::enqueueOperation(const kit::Ref<kit::Operation>& operation) {
    auto task = std::dynamic_pointer_cast<VNTTargetOperation>(operation);
    if (!task) {
        VNTTargetOperationQueue::enqueueOperation(operation);
        return;
    }
    if (VNTApi::shared()->clientInfoLoaded()) {
        {
            std::lock_guard lock(mutex_);
            clientInfoWaitingOperation_ = nullptr;
        }
        VNTTargetOperationQueue::enqueueOperation(operation);
        return;
    }
    kit::Ref<VNTClientInfoWaitingOperation> waiting;
    bool made = false;
    {
        std::lock_guard lock(mutex_);
        // A finished operation holds nothing back, so while the info is still not loaded the next
        // task gets a new one.
        if (!clientInfoWaitingOperation_ || clientInfoWaitingOperation_->isFinished()) {
            clientInfoWaitingOperation_ = kit::make<VNTClientInfoWaitingOperation>();
            made = true;
        }
        waiting = clientInfoWaitingOperation_;
    }
    // Of two tasks added while waiting, the first enqueues the shared operation and the second
    // only depends on it.
    if (made) {
        waiting->setTargetController(task->targetController());
        waiting->setMessage(VNTStringToken::tokenWithID(kConnectingTokenID, kConnectingText, kConnectingText));
        // Outside the lock: adding reports to the main thread and waits for it.
        VNTTargetOperationQueue::enqueueOperation(waiting);
    }
    // Set before the task is enqueued, or the task could start without waiting.
    task->addDependency(waiting);
    VNTTargetOperationQueue::enqueueOperation(task);
}

kit::Ref<VNTClientInfoWaitingOperation> VNTAPIOperationQueue::clientInfoWaitingOperation() const {
    std::lock_guard lock(mutex_);
    return clientInfoWaitingOperation_;
}
