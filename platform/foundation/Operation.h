#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Object.h"

namespace kit {

class OperationQueue;

// A unit of work run by an operation queue. The flags send change notices under the keys
// "isExecuting", "isFinished", "isCancelled" and "isReady". An operation is done when its
// finished flag turns on through the change notice: waiters resume, dependants become ready
// and its queue drops it. Subclasses that keep flags of their own override the getters and
// send the notices themselves.
class Operation : public Object {
public:
    Operation() = default;

    // Runs the work: a cancelled operation finishes without calling main.
    virtual void start();
    virtual void main() {}
    virtual void cancel();

    virtual bool isCancelled() const { return cancelled_.load(); }
    virtual bool isExecuting() const { return executing_.load(); }
    virtual bool isFinished() const { return finished_.load(); }
    virtual bool isAsynchronous() const { return false; }
    // Every dependency has finished, or the operation was cancelled.
    virtual bool isReady() const;
    // A queue takes an operation once, and never one that has started or finished: false once
    // a queue took it, or once it runs or ran. Queues ask this before they touch the operation.
    bool canJoinQueue() const;

    void addDependency(const Ref<Operation>& operation);
    void removeDependency(const Ref<Operation>& operation);
    // In the order in which they were added.
    std::vector<Ref<Operation>> dependencies() const;

    // Blocks the calling thread until the operation has finished.
    void waitUntilFinished();

    // Runs on the global queue once the operation has finished.
    void setCompletionBlock(std::function<void()> block);
    std::string name() const;
    void setName(std::string name);

    void didChangeValueForKey(const std::string& key) override;

private:
    friend class OperationQueue;
    void finishNoticeArrived();
    void readinessMayHaveChanged();
    bool attachToQueue(const Ref<OperationQueue>& queue);

    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};

    mutable std::mutex mutex_;
    std::condition_variable finishedCondition_;
    bool finishHandled_ = false;
    std::vector<Ref<Operation>> dependencies_;
    std::vector<WeakRef<Operation>> dependants_;
    WeakRef<OperationQueue> owningQueue_;
    bool attached_ = false;
    std::function<void()> completionBlock_;
    std::string name_;
};

// An operation that runs one function.
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
    void main() override {
        if (block_) {
            block_();
        }
    }

private:
    std::function<void()> block_;
};

}  // namespace kit
