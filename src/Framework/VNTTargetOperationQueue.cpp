/*
 * Follows the changes of a task queue and mirrors them in a status line, a label, a progress
 * indicator and a notification. Each change is numbered and captured on the thread it arrives on,
 * then handed to the main thread, where outdated ones are dropped. changeMutex_ keeps number and
 * snapshot together, while mutex_ guards the message and the weak view references; when both are
 * needed, changeMutex_ is taken first.
 */
#include "Framework/VNTTargetOperationQueue.h"

#include "appkit/ProgressIndicator.h"
#include "appkit/TextField.h"
#include "foundation/NotificationCenter.h"
#include "Framework/VNTTargetOperation.h"
#include "Utilities/NSThread+VantoraUtils.h"

void VNTTargetOperationQueue::postInit() {
    VNTOperationQueue::postInit();
    tokenizer_ = kit::make<VNTStringTokenizer>();
    tokenizer_->setMoreMessage("%lu more operations");
}

void VNTTargetOperationQueue::enqueueOperation(const kit::Ref<kit::Operation>& operation) {
    if (auto task = std::dynamic_pointer_cast<VNTTargetOperation>(operation)) {
        // Sent before the base class gets the task, so the controller is held and informed before
        // the task can run. Other kinds of operation pass through without the event.
        task->operationEnqueued();
    }
    VNTOperationQueue::enqueueOperation(operation);
}

void VNTTargetOperationQueue::operationsChanged() {
    // Changes arrive on several threads at once: the line, the snapshot and their order are
    // taken together, so the last change to reach the main thread is the latest one.
    std::uint64_t sequence;
    Operations snapshot;
    {
        std::lock_guard lock(changeMutex_);
        // The line is built from the independent operations only, while the snapshot for listeners
        // below holds all of them.
        auto line = messageForOperations(independentOperations());
        snapshot = operations();
        sequence = ++changeSequence_;
        std::lock_guard messageLock(mutex_);
        message_ = line;
    }
    VNTOperationQueue::operationsChanged();
    auto self = sharedAs<VNTTargetOperationQueue>();
    // Both locks are released by now. A listener may change the queue again from the main thread,
    // which re-enters this method and would deadlock on changeMutex_ if it were still held.
    VantoraUtils::performOnMainAndWait([self, snapshot, sequence] {
        // If change 5 is shown before change 4 arrives, 4 is less than 5 and is dropped, so the
        // views do not fall back to an older state.
        if (sequence < self->shownSequence_) {
            return;  // a newer change has been shown already
        }
        self->shownSequence_ = sequence;
        self->_updateUIWithOperations(snapshot);
        kit::UserInfo info{{VNTTargetOperationQueueNotificationOperations, snapshot}};
        kit::NotificationCenter::defaultCenter().post(VNTTargetOperationQueueChangedNotificationName, self,
                                                      std::move(info));
    });
}

std::optional<std::string> VNTTargetOperationQueue::messageForOperations(const Operations& operations) const {
    VNTStringTokenizer::Tokens tokens;
    for (const auto& operation : operations) {
        auto vntOperation = std::dynamic_pointer_cast<VNTOperation>(operation);
        // Operations of other classes and those without a message add nothing to the line.
        if (auto token = vntOperation ? vntOperation->message() : nullptr) {
            tokens.push_back(token);
        }
    }
    return tokenizer_->stringForTokens(tokens);
}

void VNTTargetOperationQueue::updateUI() { _updateUIWithOperations(operations()); }

void VNTTargetOperationQueue::_updateUIWithOperations(const Operations& operations) {
    if (auto indicator = progressView()) {
        if (operations.empty()) {
            indicator->stopAnimation(nullptr);
        } else if (operations.size() == 1) {
            indicator->startAnimation(nullptr);
        }
    }
    if (auto label = messageLabel()) {
        // Takes the stored message and not one built from the list passed in, so the text may be
        // newer than that list. Without a message the label is cleared.
        label->setStringValue(message().value_or(""));
    }
}

std::optional<std::string> VNTTargetOperationQueue::message() const {
    std::lock_guard lock(mutex_);
    return message_;
}

void VNTTargetOperationQueue::setMessageLabel(const kit::Ref<kit::TextField>& label) {
    std::lock_guard lock(mutex_);
    messageLabel_ = label;
}

kit::Ref<kit::TextField> VNTTargetOperationQueue::messageLabel() const {
    std::lock_guard lock(mutex_);
    return messageLabel_.lock();
}

void VNTTargetOperationQueue::setProgressView(const kit::Ref<kit::ProgressIndicator>& indicator) {
    std::lock_guard lock(mutex_);
    progressView_ = indicator;
}

kit::Ref<kit::ProgressIndicator> VNTTargetOperationQueue::progressView() const {
    std::lock_guard lock(mutex_);
    return progressView_.lock();
}
