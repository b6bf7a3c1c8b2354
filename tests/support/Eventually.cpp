/*
 * Tests the condition before it looks at the clock, so the condition is tried at least once even
 * when `within` is zero.
 */
#include "Eventually.h"

#include <thread>

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
