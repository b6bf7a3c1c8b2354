#include "foundation/RunLoop.h"

#include <algorithm>

#include "foundation/Thread.h"
#include "foundation/WorkerPool.h"

namespace kit {
namespace {

// Longest real wait of one slice; a pass re-checks its work after it.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

}  // namespace

RunLoop::RunLoop() {
    clockWakeId_ = Clock::addWakeHandler([this] { wakeUp(); });
}

RunLoop::~RunLoop() { Clock::removeWakeHandler(clockWakeId_); }

Ref<RunLoop> RunLoop::current() { return Thread::current()->runLoop(); }

Ref<RunLoop> RunLoop::main() { return Thread::mainThread()->runLoop(); }

void RunLoop::perform(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
        woken_ = true;
    }
    wake_.notify_all();
}

RunLoop::TimerId RunLoop::addTimer(Clock::time_point fireAt, std::function<void()> action) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextTimer_++;
        timers_.emplace(fireAt, std::make_pair(id, std::move(action)));
        woken_ = true;
    }
    wake_.notify_all();
    return id;
}

void RunLoop::cancelTimer(TimerId id) {
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.first == id) {
            timers_.erase(it);
            return;
        }
    }
}

void RunLoop::wakeUp() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return actions_.size() + timers_.size();
}

bool RunLoop::runDue() {
    std::deque<std::function<void()>> actions;
    std::vector<std::function<void()>> timers;
    {
        std::lock_guard lock(mutex_);
        actions.swap(actions_);
        woken_ = false;
        auto now = Clock::now();
        while (!timers_.empty() && timers_.begin()->first <= now) {
            timers.push_back(std::move(timers_.begin()->second.second));
            timers_.erase(timers_.begin());
        }
    }
    for (auto& action : actions) {
        action();
    }
    for (auto& timer : timers) {
        timer();
    }
    return !actions.empty() || !timers.empty();
}

bool RunLoop::drain() { return runDue(); }

bool RunLoop::runOnce(Clock::time_point limit) {
    if (runDue()) {
        return true;
    }
    {
        std::unique_lock lock(mutex_);
        if (!woken_ && actions_.empty()) {
            auto now = Clock::now();
            auto until = limit;
            if (!timers_.empty()) {
                until = std::min(until, timers_.begin()->first);
            }
            if (until > now) {
                auto slice = kWaitSlice;
                if (!Clock::isManual() && until - now < slice) {
                    slice = std::chrono::duration_cast<std::chrono::milliseconds>(until - now) +
                            std::chrono::milliseconds(1);
                }
                WorkerPool::BlockingWait blocking;
                wake_.wait_for(lock, slice, [this] { return woken_ || !actions_.empty(); });
            }
        }
        woken_ = false;
    }
    return runDue();
}

bool RunLoop::runUntil(const std::function<bool()>& condition, Clock::time_point limit) {
    while (!condition()) {
        if (Clock::now() >= limit) {
            return condition();
        }
        runOnce(limit);
    }
    return true;
}

}  // namespace kit
