#pragma once

#include <functional>

#include "qt/QtPresenter.h"

// The presenter on Qt's offscreen platform, for tests of the hosts' windows in the test's
// own process: started once for the program, on the test's thread, as the host programs
// start it.
class OffscreenPresenter {
public:
    static kit::qt::QtPresenter& start();
    // Dispatches Qt's events and the main run loop until the condition holds (at most a
    // few seconds); answers whether it held.
    static bool pumpUntil(const std::function<bool()>& condition);
};
