#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "foundation/Clock.h"
#include "foundation/Object.h"

// The rate limiter of a throttled upload body. Before each read the body asks how many bytes
// it may send now; after the read it reports how many it sent. The throttle keeps the counts
// reported within the last second and answers the rate minus their sum.
//
// A body reader takes 0 for the end of the body and a negative count for a failure, so the
// throttle never answers either while it can allow bytes at all: when the second's budget is
// used up it puts the calling thread to sleep until the oldest count has left the window and
// asks again. Time is the kit clock's, so tests can drive it.
class Throttling : public kit::Object {
public:
    using Sleep = std::function<void(kit::Clock::duration)>;

    // `sleep` blocks the calling thread for the given time; by default it sleeps on the kit
    // clock (real time, or until a test has advanced manual time far enough).
    explicit Throttling(std::int64_t byterate, Sleep sleep = {});

    std::int64_t byterate() const { return byterate_; }

    // The number of bytes that may be sent now. With a positive rate the answer is always
    // positive: the call sleeps until the window allows bytes. The argument is not looked at.
    std::int64_t getWithSleep(bool sleep);
    // Records that many bytes as sent now.
    void putWithBytes(std::int64_t bytes);

    // The counts of the last second, by the instant they were reported.
    std::map<kit::Clock::time_point, std::int64_t> history() const;

private:
    // Removes the counts older than one second before `now`; an entry exactly at the limit stays.
    void pruneLocked(kit::Clock::time_point now);
    std::int64_t availableBytesLocked() const;

    const std::int64_t byterate_;
    const Sleep sleep_;
    mutable std::mutex mutex_;
    std::map<kit::Clock::time_point, std::int64_t> history_;
};
