#pragma once

#include "appkit/Panel.h"

// The borderless panel that opens below the status item; it still takes key status, so that
// losing it can close the panel. Main thread only.
class VNTMainPanel : public kit::Panel {
public:
    explicit VNTMainPanel(kit::Rect contentRect = {0, 0, 360, 480},
                          unsigned long styleMask = kit::kWindowStyleMaskBorderless)
        : kit::Panel(contentRect, styleMask) {}

    bool canBecomeKeyWindow() const override { return true; }
};
