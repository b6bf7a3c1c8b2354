/*
 * Mirrors the field's enabled state onto its caption, at assignment and on each later change,
 * skipping a caption that no longer exists.
 */
#include "Desktop/Compose/VNTCaptionedTextField.h"

void VNTCaptionedTextField::setCaption(const kit::Ref<kit::TextField>& caption) {
    caption_ = caption;
    if (caption) {
        caption->setEnabled(isEnabled());
    }
}

void VNTCaptionedTextField::setEnabled(bool enabled) {
    kit::TextField::setEnabled(enabled);
    if (auto caption = caption_.lock()) {
        caption->setEnabled(enabled);
    }
}
