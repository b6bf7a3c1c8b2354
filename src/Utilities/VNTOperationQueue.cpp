/*
 * Wires new operations to the ones they must wait for and passes on each change of the operation
 * list. An addition goes through addOperation's check, then enqueueOperation, then the base queue.
 * The queue observes its own "operations" key, and a change there leads to operationsChanged,
 * which runs the block, tells the observer and, when the queue is empty, wakes the threads in
 * runLoopUntilFinished. The mutex guards the callbacks and the list of waiting threads.
 */
#include "Utilities/VNTOperationQueue.h"

#include <algorithm>

#include "Utilities/NSThread+VantoraUtils.h"
#include "Utilities/VNTOperation.h"

namespace {
// Only its address is used: it marks this class's own observation, so that others under the same
// key still go to the base.
int operationsContext;
}

void VNTOperationQueue::postInit() {
    kit::OperationQueue::postInit();
    // shared_from_this needs an owning shared pointer, which does not exist yet inside a
    // constructor.
    addObserver(shared_from_this(), "operations", &operationsContext);
}

void VNTOperationQueue::addOperation(const kit::Ref<kit::Operation>& operation) {
    // A refused operation keeps its queue link and dependencies as they are, hears of no
    // enqueueing and makes no queue fetch anything for it.
    if (!operation || !operation->canJoinQueue()) {
        return;
    }
    enqueueOperation(operation);
}

void VNTOperationQueue::enqueueOperation(const kit::Ref<kit::Operation>& operation) {
    if (auto vntOperation = std::dynamic_pointer_cast<VNTOperation>(operation)) {
        vntOperation->setQueue(sharedAs<VNTOperationQueue>());
        // Dependencies are added before the base queue gets the operation, since it could start as
        // soon as it is queued.
        for (const auto& queued : operations()) {
            if (vntOperation->dependsOn(queued)) {
                vntOperation->addDependency(queued);
            }
        }
    }
    kit::OperationQueue::addOperation(operation);
}

void VNTOperationQueue::observeValueForKeyPath(const std::string& key, kit::Object* object,
                                               const kit::KeyValueChange& change, void* context) {
    if (object == this && key == "operations" && context == &operationsContext) {
        operationsChanged();
        return;
    }
    kit::OperationQueue::observeValueForKeyPath(key, object, change, context);
}

void VNTOperationQueue::operationsChanged() {
    // The getter returns a copy and releases the mutex, so the block may call setChanged without a
    // deadlock.
    if (auto block = changed()) {
        block();
    }
    if (auto observer = stateChanges()) {
        observer->operationQueueChanged(this);
    }
    if (operationCount() == 0) {
        auto self = sharedAs<VNTOperationQueue>();
        for (const auto& thread : waitingRunLoops()) {
            // A waiting thread sleeps in its run loop and rechecks the count only when a pass
            // returns. The captured reference keeps the queue alive until the action has run.
            VantoraUtils::performAction(thread, [self] { self->wakeUp(); });
        }
    }
}

std::vector<kit::Ref<kit::Operation>> VNTOperationQueue::independentOperations() const {
    auto queued = operations();
    std::vector<kit::Ref<kit::Operation>> independent;
    for (const auto& operation : queued) {
        auto dependencies = operation->dependencies();
        bool waits = std::any_of(dependencies.begin(), dependencies.end(), [&](const kit::Ref<kit::Operation>& d) {
            // Only dependencies still in the list count. If B depends on A and both are queued,
            // only A is answered; once A has left, B is.
            return std::find(queued.begin(), queued.end(), d) != queued.end();
        });
        if (!waits) {
            independent.push_back(operation);
        }
    }
    return independent;
}

bool VNTOperationQueue::runLoopUntilFinished(kit::Clock::time_point limit) {
    auto thread = kit::Thread::current();
    {
        std::lock_guard lock(mutex_);
        // Registered before the first count check, so a queue that empties in between is either
        // seen as empty below or sends this thread a wake-up.
        waitingRunLoops_.push_back(thread);
    }
    auto runLoop = thread->runLoop();
    while (operationCount() > 0 && kit::Clock::now() < limit) {
        runLoop->runOnce(limit);
    }
    std::lock_guard lock(mutex_);
    auto it = std::find(waitingRunLoops_.begin(), waitingRunLoops_.end(), thread);
    if (it != waitingRunLoops_.end()) {
        // Removes one entry only: a nested wait on the same thread has its own, and the outer one
        // must stay registered.
        waitingRunLoops_.erase(it);
    }
    return operationCount() == 0;
}

void VNTOperationQueue::setChanged(std::function<void()> changed) {
    std::lock_guard lock(mutex_);
    changed_ = std::move(changed);
}

std::function<void()> VNTOperationQueue::changed() const {
    std::lock_guard lock(mutex_);
    return changed_;
}

void VNTOperationQueue::setStateChanges(const std::shared_ptr<VNTOperationQueueState>& observer) {
    std::lock_guard lock(mutex_);
    stateChanges_ = observer;
}

std::shared_ptr<VNTOperationQueueState> VNTOperationQueue::stateChanges() const {
    std::lock_guard lock(mutex_);
    return stateChanges_.lock();
}

std::vector<kit::Ref<kit::Thread>> VNTOperationQueue::waitingRunLoops() const {
    std::lock_guard lock(mutex_);
    return waitingRunLoops_;
}
