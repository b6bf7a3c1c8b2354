#pragma once

#include <functional>

#include "appkit/WindowController.h"
#include "appkit/WindowDelegate.h"

// A window controller that, as its window's delegate, runs a callback when the window is
// about to close. Main thread only.
class VNTWindowController : public kit::WindowController, public kit::WindowDelegate {
public:
    using kit::WindowController::WindowController;

    const std::function<void()>& willClose() const { return willClose_; }
    void setWillClose(std::function<void()> callback) { willClose_ = std::move(callback); }

    void windowWillClose(const kit::Notification& notification) override;

private:
    std::function<void()> willClose_;
};
