#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace kit {

// The threads behind the global queue and the operation queues. About as many tasks run at
// once as the machine has cores; a worker that blocks in one of the platform's waits
// (BlockingWait) lets another worker start, so tasks that wait for each other never starve
// the pool. Idle workers end after a while.
class WorkerPool {
public:
    static WorkerPool& shared();

    void submit(std::function<void()> task);

    // Marks the current thread as blocked for its lifetime; on a pool worker this lets the
    // pool start another worker for the waiting tasks.
    class BlockingWait {
    public:
        BlockingWait();
        ~BlockingWait();
        BlockingWait(const BlockingWait&) = delete;
        BlockingWait& operator=(const BlockingWait&) = delete;

    private:
        bool onWorker_;
    };

    std::size_t threadCount() const;

private:
    WorkerPool();
    void dispatchLocked();
    void startWorkerLocked();
    void workerLoop();
    void blockingBegan();
    void blockingEnded();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::size_t target_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;
    std::size_t signalled_ = 0;  // idle workers already woken for a task
    std::size_t blocked_ = 0;
};

}  // namespace kit
