#pragma once

#include <gtest/gtest.h>

#include "appkit/Application.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"

namespace kit::testing {

// Runs the main run loop until nothing more is due now.
inline void drainMainLoop() {
    for (int pass = 0; pass < 100 && RunLoop::current()->drain(); ++pass) {
    }
}

// Gives each test a fresh application object and closes the windows the test showed, so
// that no state leaks from one test into the next.
class InterfaceTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& window : Window::windows()) {
            window->orderOut();
        }
        drainMainLoop();
        Application::setShared(nullptr);
    }
};

// An interface test on the manual clock: time moves only when the test advances it.
class ManualClockInterfaceTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        Clock::setManual(true);
    }
    void TearDown() override {
        InterfaceTest::TearDown();
        Clock::setManual(false);
    }
    void advance(double seconds) {
        Clock::advance(secondsF(seconds));
        drainMainLoop();
    }
};

}  // namespace kit::testing
