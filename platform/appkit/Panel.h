#pragma once

#include "appkit/Window.h"

namespace kit {

// A window that serves another: an inspector, an alert, a file chooser.
class Panel : public Window {
public:
    using Window::Window;

    bool isFloatingPanel() const { return floating_; }
    void setFloatingPanel(bool value) { floating_ = value; }
    bool becomesKeyOnlyIfNeeded() const { return keyOnlyIfNeeded_; }
    void setBecomesKeyOnlyIfNeeded(bool value) { keyOnlyIfNeeded_ = value; }

private:
    bool floating_ = false;
    bool keyOnlyIfNeeded_ = false;
};

}  // namespace kit
