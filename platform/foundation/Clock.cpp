/*
 * Gives the time of the steady clock or, while an atomic flag is set, a stored manual time, so
 * reading real time takes no lock. Switching modes restarts manual time from the steady clock,
 * then calls advance with a zero delta to wake the waiters, which can look at the clock again. The
 * handlers run after the time mutex is released, so they may call now().
 */
#include "foundation/Clock.h"

#include <atomic>
#include <map>
#include <mutex>

namespace kit {
namespace {

struct ClockState {
    std::mutex mutex;           // guards the manual time
    std::mutex handlersMutex;   // guards the wake handlers; held while they run, so a removed
                                // handler is never called afterwards
    bool manual = false;
    Clock::time_point manualNow{};
    std::map<int, Clock::WakeHandler> wakeHandlers;
    int nextId = 1;
};

ClockState& state() {
    static auto* s = new ClockState();  // lives for the whole process
    return *s;
}

std::atomic<bool> manualFlag{false};

}  // namespace

Clock::time_point Clock::now() {
    if (!manualFlag.load(std::memory_order_acquire)) {
        return std::chrono::steady_clock::now();
    }
    std::lock_guard lock(state().mutex);
    return state().manualNow;
}

void Clock::setManual(bool manual) {
    {
        std::lock_guard lock(state().mutex);
        state().manual = manual;
        state().manualNow = std::chrono::steady_clock::now();
        // Stored after manualNow, so a thread that sees the flag set also finds a starting time
        // and not the epoch.
        manualFlag.store(manual, std::memory_order_release);
    }
    advance(duration::zero());
}

bool Clock::isManual() { return manualFlag.load(std::memory_order_acquire); }

void Clock::advance(duration delta) {
    {
        std::lock_guard lock(state().mutex);
        state().manualNow += delta;
    }
    // Not recursive: a handler must not add or remove handlers or advance the clock.
    std::lock_guard lock(state().handlersMutex);
    for (auto& [id, handler] : state().wakeHandlers) {
        handler();
    }
}

int Clock::addWakeHandler(WakeHandler handler) {
    std::lock_guard lock(state().handlersMutex);
    int id = state().nextId++;
    state().wakeHandlers.emplace(id, std::move(handler));
    return id;
}

void Clock::removeWakeHandler(int id) {
    std::lock_guard lock(state().handlersMutex);
    state().wakeHandlers.erase(id);
}

}  // namespace kit
