/*
 * Sends work to the main run loop or to the worker pool, at once or after a delay on the kit
 * clock. Delayed work for the pool waits in a map ordered by due time, from which one detached
 * thread passes due entries on; the main queue uses run loop timers instead. A clock wake handler
 * rouses that thread when manual time moves.
 */
#include "foundation/DispatchQueue.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "foundation/RunLoop.h"
#include "foundation/Thread.h"
#include "foundation/WorkerPool.h"

namespace kit {
namespace {

// Hands delayed global work to the pool when its clock time comes; one thread for all.
class DelayedWork {
public:
    static DelayedWork& shared() {
        static auto* scheduler = new DelayedWork();  // lives for the whole process
        return *scheduler;
    }

    void add(Clock::time_point due, std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            // A multimap keeps entries with the same due time, in the order they were added.
            pending_.emplace(due, std::move(work));
            if (!started_) {
                started_ = true;
                std::thread([this] { loop(); }).detach();
            }
        }
        wake_.notify_all();
    }

private:
    DelayedWork() {
        Clock::addWakeHandler([this] { wake_.notify_all(); });
    }

    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            auto now = Clock::now();
            while (!pending_.empty() && pending_.begin()->first <= now) {
                WorkerPool::shared().submit(std::move(pending_.begin()->second));
                pending_.erase(pending_.begin());
            }
            auto slice = std::chrono::milliseconds(50);
            // In manual mode the distance to the due time says nothing about real waiting, so the
            // full slice is used.
            if (!pending_.empty() && !Clock::isManual()) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pending_.begin()->first - now);
                // The cast drops fractions: 10.4 ms left becomes 10, and the added one makes 11,
                // so the wait doesn't end just short of the due time and loop again.
                slice = std::min(slice, left + std::chrono::milliseconds(1));
            }
            // Waiting releases the mutex, which lets add() put in new work. An early wake does no
            // harm, as the loop checks the clock again.
            wake_.wait_for(lock, slice);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> pending_;
    bool started_ = false;
};

}  // namespace

// The queues are never destroyed: a worker may still dispatch to them while the process exits.
DispatchQueue& DispatchQueue::main() {
    static auto* queue = new DispatchQueue(true);
    return *queue;
}

DispatchQueue& DispatchQueue::global() {
    static auto* queue = new DispatchQueue(false);
    return *queue;
}

void DispatchQueue::async(std::function<void()> work) {
    if (!work) {
        return;
    }
    if (isMain_) {
        RunLoop::main()->perform(std::move(work));
    } else {
        WorkerPool::shared().submit(std::move(work));
    }
}

void DispatchQueue::after(Clock::duration delay, std::function<void()> work) {
    if (!work) {
        return;
    }
    auto due = Clock::now() + delay;
    if (isMain_) {
        RunLoop::main()->addTimer(due, std::move(work));
    } else {
        DelayedWork::shared().add(due, std::move(work));
    }
}

}  // namespace kit
