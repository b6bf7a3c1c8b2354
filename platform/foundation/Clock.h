#pragma once

#include <chrono>
#include <functional>

namespace kit {

// The time base of timers, delayed work and animations. Real by default; a test can switch
// it to manual mode, where time stands still until the test advances it, so that delays run
// without sleeping.
class Clock {
public:
    using duration = std::chrono::steady_clock::duration;
    using time_point = std::chrono::steady_clock::time_point;

    static time_point now();
    static time_point distantFuture() { return time_point::max(); }

    static void setManual(bool manual);
    static bool isManual();
    // Moves manual time forward and wakes every waiter so that due timers run.
    static void advance(duration delta);

    // Waiters that sleep until a clock time register to be woken when manual time moves.
    using WakeHandler = std::function<void()>;
    static int addWakeHandler(WakeHandler handler);
    static void removeWakeHandler(int id);
};

template <class Rep, class Period>
Clock::duration seconds(std::chrono::duration<Rep, Period> d) {
    return std::chrono::duration_cast<Clock::duration>(d);
}

// Seconds as a double, the unit the interface code counts delays in.
inline Clock::duration secondsF(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace kit
