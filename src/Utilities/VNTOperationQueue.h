#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/OperationQueue.h"
#include "foundation/Thread.h"
#include "Utilities/VNTOperationQueueState.h"

// An operation queue that makes a new operation depend on the queued operations it asks to
// wait for, reports every change of its operation list, lists the operations that wait for
// nothing, and lets a thread spin its run loop until the queue is empty.
class VNTOperationQueue : public kit::OperationQueue {
public:
    void postInit() override;

    // Refuses an operation that cannot join a queue before anything of it is touched, and
    // enqueues every other.
    void addOperation(const kit::Ref<kit::Operation>& operation) final;
    void observeValueForKeyPath(const std::string& key, kit::Object* object, const kit::KeyValueChange& change,
                                void* context) override;
    // Called on the thread that changed the operation list; subclasses call the base.
    virtual void operationsChanged();
    // The queued operations none of whose dependencies is still queued, in list order.
    std::vector<kit::Ref<kit::Operation>> independentOperations() const;
    // Returns when the queue has no operation left, or at the limit; runs the current run
    // loop meanwhile. Answers whether the queue emptied.
    bool runLoopUntilFinished(kit::Clock::time_point limit = kit::Clock::distantFuture());
    // Performed on waiting threads only to make their run loop pass return.
    void wakeUp() {}

    void setChanged(std::function<void()> changed);
    std::function<void()> changed() const;
    void setStateChanges(const std::shared_ptr<VNTOperationQueueState>& observer);
    std::shared_ptr<VNTOperationQueueState> stateChanges() const;
    std::vector<kit::Ref<kit::Thread>> waitingRunLoops() const;

protected:
    // Adds an operation the queue takes; subclasses do their part and call their base's.
    virtual void enqueueOperation(const kit::Ref<kit::Operation>& operation);

private:
    mutable std::mutex mutex_;
    std::function<void()> changed_;
    std::weak_ptr<VNTOperationQueueState> stateChanges_;
    std::vector<kit::Ref<kit::Thread>> waitingRunLoops_;
};
