/*
 * Looks up the target anew for each mouse event and forwards it; without a responder as target the
 * event is dropped, and the base button's own handler is not called.
 */
#include "Utilities/ui/VNTMouseTrackingButton.h"

void VNTMouseTrackingButton::mouseEntered(const kit::Ref<kit::Event>& event) {
    if (auto target = responderTarget()) {
        target->mouseEntered(event);
    }
}

void VNTMouseTrackingButton::mouseMoved(const kit::Ref<kit::Event>& event) {
    if (auto target = responderTarget()) {
        target->mouseMoved(event);
    }
}

void VNTMouseTrackingButton::mouseExited(const kit::Ref<kit::Event>& event) {
    if (auto target = responderTarget()) {
        target->mouseExited(event);
    }
}
