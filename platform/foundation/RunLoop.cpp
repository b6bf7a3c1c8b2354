/*
 * Runs posted actions and due timers on the thread that drives the loop, while other threads may
 * post work or wake it. runOnce tries a pass with runDue, waits only if nothing ran, then makes a
 * second pass; runUntil repeats this until its condition holds or the limit is reached. The queues
 * and woken_ are guarded by mutex_, which is released while actions and timers run, so they may
 * post, cancel or run a nested pass.
 */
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

// The handler captures this loop by raw pointer, so it has to be removed with it.
RunLoop::~RunLoop() { Clock::removeWakeHandler(clockWakeId_); }

Ref<RunLoop> RunLoop::current() { return Thread::current()->runLoop(); }

Ref<RunLoop> RunLoop::main() { return Thread::mainThread()->runLoop(); }

void RunLoop::perform(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        actions_.emplace_back(nextAction_++, std::move(action));
        signalLocked();
    }
    wake_.notify_all();
}

RunLoop::TimerId RunLoop::addTimer(Clock::time_point fireAt, std::function<void()> action) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextTimer_++;
        timers_.emplace(fireAt, std::make_pair(id, std::move(action)));
        signalLocked();
    }
    wake_.notify_all();
    return id;
}

void RunLoop::cancelTimer(TimerId id) {
    std::lock_guard lock(mutex_);
    // Timers are sorted by due time, not by id, hence the search. An unknown id, or a timer
    // already taken out to run, changes nothing.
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
        signalLocked();
    }
    wake_.notify_all();
}

void RunLoop::signalLocked() {
    woken_ = true;
    // The hook runs with mutex_ held, so it must not call back into methods of this loop that lock
    // it.
    if (wakeHook_) {
        wakeHook_();
    }
}

void RunLoop::setEventSource(WakeHook wake, WaitHook wait) {
    std::lock_guard lock(mutex_);
    wakeHook_ = std::move(wake);
    waitHook_ = std::move(wait);
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return actions_.size() + timers_.size();
}

std::optional<Clock::time_point> RunLoop::nextTimerDate() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) {
        return std::nullopt;
    }
    return timers_.begin()->first;
}

bool RunLoop::runDue() {
    std::uint64_t lastAction;
    Clock::time_point now;
    {
        std::lock_guard lock(mutex_);
        // Actions posted during the pass wait for the next one, so an action that reposts itself
        // cannot keep the pass going. If nextAction_ is 8, numbers up to 7 run now.
        lastAction = nextAction_ - 1;
        // Cleared before any work is taken, so a wake arriving later stays set and keeps runOnce
        // from waiting.
        woken_ = false;
        now = Clock::now();
    }
    // One item at a time, taken from the shared queue: an item that runs a nested pass lets
    // that pass run the items behind it, and a timer cancelled by an earlier item never runs.
    bool ran = false;
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            if (actions_.empty() || actions_.front().first > lastAction) {
                break;
            }
            action = std::move(actions_.front().second);
            actions_.pop_front();
        }
        action();
        ran = true;
    }
    for (;;) {
        std::function<void()> timer;
        {
            std::lock_guard lock(mutex_);
            // The time is fixed at the start of the pass, so a timer that falls due while others
            // run is left for a later pass.
            if (timers_.empty() || timers_.begin()->first > now) {
                break;
            }
            timer = std::move(timers_.begin()->second.second);
            timers_.erase(timers_.begin());
        }
        timer();
        ran = true;
    }
    return ran;
}

bool RunLoop::drain() { return runDue(); }

bool RunLoop::runOnce(Clock::time_point limit) {
    if (runDue()) {
        return true;
    }
    WaitHook waitHook;
    std::chrono::steady_clock::time_point waitUntil;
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
                    // The cast cuts off fractions, so one millisecond is added to avoid waking
                    // just before the deadline: 20.4 ms becomes 21 ms.
                    slice = std::chrono::duration_cast<std::chrono::milliseconds>(until - now) +
                            std::chrono::milliseconds(1);
                }
                if (waitHook_) {
                    // The carrying loop ends the wait at each event it dispatches and at work
                    // posted here, so it waits for the deadline itself rather than in slices.
                    waitHook = waitHook_;
                    // A manual clock does not follow real time, so its deadline cannot be waited
                    // for and one real slice is used.
                    waitUntil = Clock::isManual() ? std::chrono::steady_clock::now() + slice : until;
                } else {
                    WorkerPool::BlockingWait blocking;
                    wake_.wait_for(lock, slice, [this] { return woken_ || !actions_.empty(); });
                }
            }
        }
        woken_ = false;
    }
    if (waitHook) {
        // The carrying loop dispatches its own events meanwhile, in real time.
        waitHook(waitUntil);
    }
    return runDue();
}

bool RunLoop::runUntil(const std::function<bool()>& condition, Clock::time_point limit) {
    while (!condition()) {
        if (Clock::now() >= limit) {
            // The condition gets a last test at the limit, as it may have become true since the
            // loop checked it.
            return condition();
        }
        runOnce(limit);
    }
    return true;
}

}  // namespace kit
