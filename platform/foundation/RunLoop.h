#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "foundation/Clock.h"
#include "foundation/Object.h"

namespace kit {

// The event loop of one thread: actions performed on it from any thread, and timers on the
// kit clock. A pass (runOnce) runs what is due and returns; with nothing due it waits on a
// condition variable, in short slices, so a lost wake-up can never hang its caller. A pass
// takes its actions one at a time from the shared queue, so a pass nested in an action (a
// wait on this thread) runs the actions queued behind it, in order.
class RunLoop {
public:
    using TimerId = std::uint64_t;

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    static Ref<RunLoop> current();
    static Ref<RunLoop> main();

    void perform(std::function<void()> action);
    TimerId addTimer(Clock::time_point fireAt, std::function<void()> action);
    void cancelTimer(TimerId id);
    // Makes a waiting pass return.
    void wakeUp();

    // One pass: runs the actions queued so far and the due timers, or waits until something
    // arrives or the limit passes. Answers whether anything ran.
    bool runOnce(Clock::time_point limit = Clock::distantFuture());
    // Passes until the condition holds or the limit passes; answers the condition.
    bool runUntil(const std::function<bool()>& condition, Clock::time_point limit = Clock::distantFuture());
    // Runs everything that is due now without waiting; answers whether anything ran.
    bool drain();

    std::size_t pendingCount() const;
    // When the earliest timer is due; none without timers.
    std::optional<Clock::time_point> nextTimerDate() const;

    // Lets another event loop carry this one (a presenter's loop on the main thread): wake
    // is called, from any thread, whenever work arrives or the loop is woken; wait replaces
    // a pass's own wait and must return by the time given, on the real steady clock even
    // while the kit clock is manual (sooner when woken). Empty
    // functions give the loop back its own wait.
    using WakeHook = std::function<void()>;
    using WaitHook = std::function<void(Clock::time_point until)>;
    void setEventSource(WakeHook wake, WaitHook wait);

private:
    bool runDue();
    void signalLocked();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Actions with their sequence numbers; a pass runs those queued before it began.
    std::deque<std::pair<std::uint64_t, std::function<void()>>> actions_;
    std::uint64_t nextAction_ = 1;
    WakeHook wakeHook_;
    WaitHook waitHook_;
    std::multimap<Clock::time_point, std::pair<TimerId, std::function<void()>>> timers_;
    TimerId nextTimer_ = 1;
    bool woken_ = false;
    int clockWakeId_ = 0;
};

}  // namespace kit
