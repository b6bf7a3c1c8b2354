#include "foundation/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kit {
namespace {

thread_local bool isPoolWorker = false;
constexpr auto kIdleLifetime = std::chrono::seconds(10);
// A ceiling against runaway growth when very many tasks block at once.
constexpr std::size_t kMaximumThreads = 1024;

}  // namespace

WorkerPool& WorkerPool::shared() {
    static auto* pool = new WorkerPool();  // lives for the whole process; workers are detached
    return *pool;
}

WorkerPool::WorkerPool() : target_(std::max(2u, std::thread::hardware_concurrency())) {}

std::size_t WorkerPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

void WorkerPool::submit(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    dispatchLocked();
}

void WorkerPool::dispatchLocked() {
    if (tasks_.empty()) {
        return;
    }
    if (idle_ > signalled_) {
        ++signalled_;
        wake_.notify_one();
    } else if (threads_ - idle_ - blocked_ < target_ && threads_ < kMaximumThreads) {
        startWorkerLocked();
    }
}

void WorkerPool::startWorkerLocked() {
    ++threads_;
    std::thread([this] { workerLoop(); }).detach();
}

void WorkerPool::workerLoop() {
    isPoolWorker = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (tasks_.empty()) {
            ++idle_;
            bool woke = wake_.wait_for(lock, kIdleLifetime, [this] { return !tasks_.empty(); });
            --idle_;
            if (signalled_ > 0) {
                --signalled_;
            }
            if (!woke) {
                --threads_;
                return;
            }
        }
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
}

void WorkerPool::blockingBegan() {
    std::lock_guard lock(mutex_);
    ++blocked_;
    dispatchLocked();
}

void WorkerPool::blockingEnded() {
    std::lock_guard lock(mutex_);
    --blocked_;
}

WorkerPool::BlockingWait::BlockingWait() : onWorker_(isPoolWorker) {
    if (onWorker_) {
        WorkerPool::shared().blockingBegan();
    }
}

WorkerPool::BlockingWait::~BlockingWait() {
    if (onWorker_) {
        WorkerPool::shared().blockingEnded();
    }
}

}  // namespace kit
