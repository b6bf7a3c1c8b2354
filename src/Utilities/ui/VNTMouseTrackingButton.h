#pragma once

#include "appkit/Button.h"

// A button that hands the mouse entering, moving over and leaving it to its action target,
// when that target is a responder. The button itself does nothing with them.
class VNTMouseTrackingButton : public kit::Button {
public:
    using kit::Button::Button;

    void mouseEntered(const kit::Ref<kit::Event>& event) override;
    void mouseMoved(const kit::Ref<kit::Event>& event) override;
    void mouseExited(const kit::Ref<kit::Event>& event) override;

private:
    kit::Ref<kit::Responder> responderTarget() const { return std::dynamic_pointer_cast<kit::Responder>(target()); }
};
