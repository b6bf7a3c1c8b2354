#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Object.h"
#include "foundation/Operation.h"

namespace kit {

// Runs its ready operations on the worker pool, in the order they were added. Every change
// of the operation list sends the "operations" change notice on the thread that made it: the
// adding thread, or the thread on which an operation's finished notice arrived.
class OperationQueue : public Object {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    OperationQueue() = default;

    virtual void addOperation(const Ref<Operation>& operation);
    void addOperationWithBlock(std::function<void()> block);

    std::vector<Ref<Operation>> operations() const;
    std::size_t operationCount() const;

    // -1 lets the queue choose (it runs up to 64 operations at once).
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    void setSuspended(bool suspended);
    bool isSuspended() const;
    std::string name() const;
    void setName(std::string name);

    void cancelAllOperations();
    // Blocks the calling thread until the queue has no operation left.
    void waitUntilAllOperationsAreFinished();

    // The queue whose operation the current thread is running, or none.
    static Ref<OperationQueue> currentQueue();

private:
    friend class Operation;
    struct Entry {
        Ref<Operation> operation;
        bool started;
    };
    void schedule();
    void operationFinished(const Operation* operation);
    int effectiveLimitLocked() const;

    mutable std::mutex mutex_;
    std::condition_variable emptyCondition_;
    // In the order added; the index finds an entry at once when its operation finishes.
    std::list<Entry> entries_;
    std::unordered_map<const Operation*, std::list<Entry>::iterator> index_;
    int running_ = 0;
    int maxConcurrent_ = kDefaultMaxConcurrentOperationCount;
    bool suspended_ = false;
    std::string name_;
};

}  // namespace kit
