/*
 * Holds operations in the order added and hands ready ones to the worker pool, up to the
 * concurrency limit. Adding, finishing, resuming, a new limit or a change of readiness all end in
 * schedule, which marks entries as started under mutex_ and submits them after releasing it. A
 * finished operation calls operationFinished, which removes its entry, frees its slot and
 * schedules again.
 */
#include "foundation/OperationQueue.h"

#include <algorithm>

#include "foundation/WorkerPool.h"

namespace kit {
namespace {

constexpr int kQueueChosenLimit = 64;
thread_local WeakRef<OperationQueue> runningQueue;

}  // namespace

void OperationQueue::addOperation(const Ref<Operation>& operation) {
    // Attaching comes first, as it claims the operation for this queue; a refused one causes no
    // notice and no entry.
    if (!operation || !operation->attachToQueue(sharedAs<OperationQueue>())) {
        return;
    }
    willChangeValueForKey("operations");
    {
        std::lock_guard lock(mutex_);
        entries_.push_back({operation, false});
        // List iterators stay valid while other entries come and go, so the index can keep them.
        index_.emplace(operation.get(), std::prev(entries_.end()));
    }
    didChangeValueForKey("operations");
    schedule();
}

void OperationQueue::addOperationWithBlock(std::function<void()> block) {
    addOperation(make<BlockOperation>(std::move(block)));
}

std::vector<Ref<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(mutex_);
    std::vector<Ref<Operation>> list;
    list.reserve(entries_.size());
    for (const auto& entry : entries_) {
        list.push_back(entry.operation);
    }
    return list;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(mutex_);
        maxConcurrent_ = count;
    }
    // A lower limit stops nothing already running: with five running and a new limit of 2, the
    // next start waits until running_ has dropped to 1.
    schedule();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(mutex_);
    return maxConcurrent_;
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
    }
    schedule();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

std::string OperationQueue::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void OperationQueue::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

void OperationQueue::cancelAllOperations() {
    // Works on a copy taken under the lock, because cancel can lead back into schedule, which
    // locks mutex_ itself.
    for (auto& operation : operations()) {
        operation->cancel();
    }
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    WorkerPool::BlockingWait blocking;
    std::unique_lock lock(mutex_);
    emptyCondition_.wait(lock, [this] { return entries_.empty(); });
}

Ref<OperationQueue> OperationQueue::currentQueue() { return runningQueue.lock(); }

int OperationQueue::effectiveLimitLocked() const {
    // Zero counts as "queue chooses" just like -1, so it gives 64 and does not pause the queue.
    // The caller holds mutex_.
    return maxConcurrent_ > 0 ? maxConcurrent_ : kQueueChosenLimit;
}

void OperationQueue::schedule() {
    std::vector<Ref<Operation>> ready;
    {
        std::lock_guard lock(mutex_);
        if (suspended_) {
            return;
        }
        int limit = effectiveLimitLocked();
        for (auto& entry : entries_) {
            if (running_ >= limit) {
                break;
            }
            // An entry that is not ready is passed over, so later ones can start before it. With
            // limit 2, one running and three ready, only the first ready entry is taken.
            if (!entry.started && entry.operation->isReady()) {
                entry.started = true;
                ++running_;
                ready.push_back(entry.operation);
            }
        }
    }
    WeakRef<OperationQueue> self = sharedAs<OperationQueue>();
    for (auto& operation : ready) {
        WorkerPool::shared().submit([operation, self] {
            runningQueue = self;
            operation->start();
            // Pool threads are reused, so the next job must not find this queue as its current
            // one.
            runningQueue.reset();
        });
    }
}

void OperationQueue::operationFinished(const Operation* operation) {
    Ref<Operation> keepAlive;
    {
        std::lock_guard lock(mutex_);
        auto found = index_.find(operation);
        if (found == index_.end()) {
            return;
        }
        keepAlive = found->second->operation;
    }
    willChangeValueForKey("operations");
    bool empty;
    {
        std::lock_guard lock(mutex_);
        // The lock was released for the notice, so another call may have removed the entry
        // meanwhile.
        auto found = index_.find(operation);
        if (found == index_.end()) {
            return;
        }
        // An operation started directly, not by schedule, was never counted in running_.
        if (found->second->started) {
            --running_;
        }
        entries_.erase(found->second);
        index_.erase(found);
        empty = entries_.empty();
    }
    // Observers hear of the change before anyone waiting for the empty queue resumes.
    didChangeValueForKey("operations");
    if (empty) {
        emptyCondition_.notify_all();
    }
    schedule();
}

}  // namespace kit
