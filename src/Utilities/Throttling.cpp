#include "Utilities/Throttling.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

constexpr kit::Clock::duration kWindow = std::chrono::seconds(1);

// Sleeps until the kit clock has moved on by `duration`: real sleeping, or in manual mode a
// wait that each advance of the clock wakes.
void sleepOnClock(kit::Clock::duration duration) {
    if (!kit::Clock::isManual()) {
        std::this_thread::sleep_for(duration);
        return;
    }
    const auto deadline = kit::Clock::now() + duration;
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    const int handler = kit::Clock::addWakeHandler([state] {
        std::lock_guard lock(state->first);
        state->second.notify_all();
    });
    std::unique_lock lock(state->first);
    // The short timeout also covers a clock switched back to real time meanwhile.
    while (kit::Clock::now() < deadline && kit::Clock::isManual()) {
        state->second.wait_for(lock, std::chrono::milliseconds(50));
    }
    lock.unlock();
    kit::Clock::removeWakeHandler(handler);
}

}  // namespace

Throttling::Throttling(std::int64_t byterate, Sleep sleep)
    : byterate_(byterate), sleep_(sleep ? std::move(sleep) : Sleep(sleepOnClock)) {}

std::int64_t Throttling::getWithSleep(bool) {
    std::unique_lock lock(mutex_);
    pruneLocked(kit::Clock::now());
    auto available = availableBytesLocked();
    // A rate of 0 or below never allows a byte, so waiting would never end.
    while (byterate_ > 0 && available <= 0 && !history_.empty()) {
        const auto oldest = history_.begin()->first;
        const auto wait = oldest + kWindow - kit::Clock::now();
        if (wait > kit::Clock::duration::zero()) {
            lock.unlock();
            sleep_(wait);
            lock.lock();
        }
        // The oldest count has served its second (an entry exactly at the limit would
        // otherwise stay one more turn).
        if (!history_.empty() && history_.begin()->first == oldest) {
            history_.erase(history_.begin());
        }
        pruneLocked(kit::Clock::now());
        available = availableBytesLocked();
    }
    return available;
}

void Throttling::putWithBytes(std::int64_t bytes) {
    std::lock_guard lock(mutex_);
    const auto now = kit::Clock::now();
    pruneLocked(now);
    history_[now] += bytes;
}

std::map<kit::Clock::time_point, std::int64_t> Throttling::history() const {
    std::lock_guard lock(mutex_);
    return history_;
}

void Throttling::pruneLocked(kit::Clock::time_point now) {
    const auto limit = now - kWindow;
    std::erase_if(history_, [&](const auto& entry) { return entry.first < limit; });
}

std::int64_t Throttling::availableBytesLocked() const {
    auto available = byterate_;
    for (const auto& [time, bytes] : history_) {
        available -= bytes;
    }
    return available;
}
