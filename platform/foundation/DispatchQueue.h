#pragma once

#include <functional>

#include "foundation/Clock.h"

namespace kit {

// The main queue (the main thread's run loop) and the global concurrent queue (the worker
// pool), with work delayed on the kit clock.
class DispatchQueue {
public:
    static DispatchQueue& main();
    static DispatchQueue& global();

    void async(std::function<void()> work);
    void after(Clock::duration delay, std::function<void()> work);
    bool isMain() const { return isMain_; }

private:
    explicit DispatchQueue(bool isMain) : isMain_(isMain) {}
    bool isMain_;
};

}  // namespace kit
