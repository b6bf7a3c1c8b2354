#pragma once

#include <gtest/gtest.h>

#include <variant>

#include "appkit/Application.h"
#include "appkit/Layer.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"

namespace vnt::testing {

// Runs the main run loop until nothing more is due now.
inline void drainMainLoop() {
    for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
    }
}

// An interface test on the manual clock: time moves only when the test advances it. Each
// test gets a fresh application object, and the windows it showed are ordered out.
class ManualClockTest : public ::testing::Test {
protected:
    void SetUp() override { kit::Clock::setManual(true); }
    void TearDown() override {
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        drainMainLoop();
        kit::Application::setShared(nullptr);
        kit::Clock::setManual(false);
    }
    static void advance(double seconds) {
        kit::Clock::advance(kit::secondsF(seconds));
        drainMainLoop();
    }
    // A layer-backed view.
    static kit::Ref<kit::View> layerView(kit::Rect frame = {0, 0, 100, 50}) {
        auto view = kit::make<kit::View>(frame);
        view->setWantsLayer(true);
        return view;
    }
    static double number(const kit::AnimationValue& value) {
        auto* n = std::get_if<double>(&value);
        return n ? *n : -1;
    }
    static double shownOpacity(const kit::Ref<kit::View>& view) {
        return number(view->layer()->presentationValue("opacity"));
    }
    static double shownScale(const kit::Ref<kit::View>& view) {
        return number(view->layer()->presentationValue("transform.scale"));
    }
};

}  // namespace vnt::testing
