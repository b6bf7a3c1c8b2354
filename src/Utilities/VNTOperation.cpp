/*
 * Runs an operation's work behind an error check and derives its status from flags and that error.
 * main first lets validate bring in a dependency's error, then goes to end if there is one and to
 * mainSafe if not. One mutex guards the error, message, progress and links, while the ended and
 * cancelling flags are atomics outside it.
 */
#include "Utilities/VNTOperation.h"

#include "Utilities/VNTOperationQueue.h"

std::string VNTOperation::status() const {
    // Cancelling is tested first, so an operation that was cancelled and also ended with an error
    // reads "Discard", not "Failure".
    if (isCancelled() || cancelling()) {
        return kStatusDiscard;
    }
    if (isFinished() || ended()) {
        // The error counts only from the end on: an executing operation that already has one still
        // reads "Started".
        return error() ? kStatusFailure : kStatusSuccess;
    }
    if (isExecuting()) {
        return kStatusStarted;
    }
    return kStatusWaiting;
}

void VNTOperation::setError(kit::Ref<kit::Error> error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
}

kit::Ref<kit::Error> VNTOperation::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool VNTOperation::dependsOn(const kit::Ref<kit::Operation>&) { return false; }

void VNTOperation::validate() {
    for (const auto& dependency : dependencies()) {
        auto operation = std::dynamic_pointer_cast<VNTOperation>(dependency);
        if (!operation) {
            continue;
        }
        // Replaces an error set earlier. Without a failed dependency the operation's own error
        // stays, and main sees that one too.
        if (auto failure = operation->error()) {
            setError(failure);
            return;
        }
    }
}

void VNTOperation::main() {
    validate();
    if (error()) {
        end();
    } else {
        // main does not call end on this path, so ended() stays false until the work calls it.
        mainSafe();
    }
}

void VNTOperation::cancel() {
    kit::Operation::cancel();
    cancelling_ = true;
}

void VNTOperation::end() { ended_ = true; }

kit::Ref<VNTOperationQueue> VNTOperation::queue() const {
    std::lock_guard lock(mutex_);
    // The link is weak: the operation does not keep its queue alive, and the answer is null once
    // the queue is gone.
    return queue_.lock();
}

void VNTOperation::setQueue(const kit::Ref<VNTOperationQueue>& queue) {
    std::lock_guard lock(mutex_);
    queue_ = queue;
}

kit::Ref<VNTStringToken> VNTOperation::message() const {
    std::lock_guard lock(mutex_);
    return message_;
}

void VNTOperation::setMessage(kit::Ref<VNTStringToken> message) {
    std::lock_guard lock(mutex_);
    message_ = std::move(message);
}

kit::Ref<kit::Progress> VNTOperation::currentProgress() const {
    std::lock_guard lock(mutex_);
    return currentProgress_;
}

void VNTOperation::setCurrentProgress(kit::Ref<kit::Progress> progress) {
    std::lock_guard lock(mutex_);
    currentProgress_ = std::move(progress);
}

std::shared_ptr<VNTOperationProgress> VNTOperation::progressChanges() const {
    std::lock_guard lock(mutex_);
    return progressChanges_.lock();
}

void VNTOperation::setProgressChanges(const std::shared_ptr<VNTOperationProgress>& observer) {
    std::lock_guard lock(mutex_);
    progressChanges_ = observer;
}

kit::Ref<kit::Thread> VNTOperation::waitThread() const {
    std::lock_guard lock(mutex_);
    return waitThread_.lock();
}

void VNTOperation::setWaitThread(const kit::Ref<kit::Thread>& thread) {
    std::lock_guard lock(mutex_);
    waitThread_ = thread;
}
