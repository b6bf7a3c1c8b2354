/*
 * Moves an operation through its states by change notices and reacts to those same notices. start
 * sets the flags, and the did-change notice for "isFinished" leads to finishNoticeArrived, which
 * resumes waiters, leaves the queue, prompts the dependants' queues and hands off the completion
 * block. Cancelling or changing dependencies makes the owning queue look for ready work again.
 * mutex_ is released before any call into a queue, because schedule holds the queue's lock while
 * isReady takes this one.
 */
#include "foundation/Operation.h"

#include <algorithm>

#include "foundation/DispatchQueue.h"
#include "foundation/OperationQueue.h"
#include "foundation/WorkerPool.h"

namespace kit {

void Operation::start() {
    if (isFinished()) {
        return;
    }
    if (!isCancelled()) {
        willChangeValueForKey("isExecuting");
        executing_ = true;
        didChangeValueForKey("isExecuting");
        main();
    }
    willChangeValueForKey("isExecuting");
    // Both flags change between the will and did notices, so an observer told of either key
    // already sees both new values.
    willChangeValueForKey("isFinished");
    executing_ = false;
    finished_ = true;
    didChangeValueForKey("isExecuting");
    didChangeValueForKey("isFinished");
}

void Operation::cancel() {
    if (cancelled_.load()) {
        return;
    }
    willChangeValueForKey("isCancelled");
    cancelled_ = true;
    didChangeValueForKey("isCancelled");
}

bool Operation::isReady() const {
    // Cancelling overrides unfinished dependencies, so the queue can start the operation and let
    // it finish without running main.
    if (isCancelled()) {
        return true;
    }
    std::lock_guard lock(mutex_);
    return std::all_of(dependencies_.begin(), dependencies_.end(),
                       [](const Ref<Operation>& d) { return d->isFinished(); });
}

void Operation::addDependency(const Ref<Operation>& operation) {
    // An operation that waited for itself would become ready only by being cancelled.
    if (!operation || operation.get() == this) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (std::find(dependencies_.begin(), dependencies_.end(), operation) != dependencies_.end()) {
            return;
        }
        dependencies_.push_back(operation);
    }
    {
        // The two operations' mutexes are taken one after the other, never together, so two
        // threads linking the same pair in opposite directions cannot deadlock. The back link is
        // weak, which avoids an ownership cycle.
        std::lock_guard lock(operation->mutex_);
        operation->dependants_.push_back(sharedAs<Operation>());
    }
    // The dependency may have finished before it was added here.
    readinessMayHaveChanged();
}

void Operation::removeDependency(const Ref<Operation>& operation) {
    {
        std::lock_guard lock(mutex_);
        std::erase(dependencies_, operation);
    }
    readinessMayHaveChanged();
}

std::vector<Ref<Operation>> Operation::dependencies() const {
    std::lock_guard lock(mutex_);
    return dependencies_;
}

void Operation::waitUntilFinished() {
    WorkerPool::BlockingWait blocking;
    std::unique_lock lock(mutex_);
    // Waits for finishHandled_ rather than isFinished, as that flag changes under mutex_ and a
    // wake-up cannot slip between the test and the wait.
    finishedCondition_.wait(lock, [this] { return finishHandled_; });
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completionBlock_ = std::move(block);
}

std::string Operation::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void Operation::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

void Operation::didChangeValueForKey(const std::string& key) {
    Object::didChangeValueForKey(key);
    if (key == "isFinished") {
        // Subclasses may send this notice themselves, so it counts only if the getter agrees.
        if (isFinished()) {
            finishNoticeArrived();
        }
    } else if (key == "isCancelled" || key == "isReady") {
        readinessMayHaveChanged();
    }
}

void Operation::finishNoticeArrived() {
    std::vector<WeakRef<Operation>> dependants;
    Ref<OperationQueue> queue;
    std::function<void()> completion;
    {
        std::lock_guard lock(mutex_);
        // Repeated finish notices do the work below once. A completion block has to be set before
        // this point to run.
        if (finishHandled_) {
            return;
        }
        finishHandled_ = true;
        dependants = dependants_;
        queue = owningQueue_.lock();
        completion = std::move(completionBlock_);
    }
    finishedCondition_.notify_all();
    // The operation leaves its queue before its dependants may start.
    if (queue) {
        queue->operationFinished(this);
    }
    for (auto& weak : dependants) {
        if (auto dependant = weak.lock()) {
            dependant->readinessMayHaveChanged();
        }
    }
    if (completion) {
        DispatchQueue::global().async(std::move(completion));
    }
}

void Operation::readinessMayHaveChanged() {
    Ref<OperationQueue> queue;
    {
        std::lock_guard lock(mutex_);
        queue = owningQueue_.lock();
    }
    if (queue) {
        queue->schedule();
    }
}

bool Operation::canJoinQueue() const {
    if (isExecuting() || isFinished()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    return !attached_ && !finishHandled_;
}

bool Operation::attachToQueue(const Ref<OperationQueue>& queue) {
    if (!canJoinQueue()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (attached_) {
        return false;  // another queue took it meanwhile
    }
    // This is not reset when the operation leaves its queue, so it cannot join a second one.
    attached_ = true;
    owningQueue_ = queue;
    return true;
}

}  // namespace kit
