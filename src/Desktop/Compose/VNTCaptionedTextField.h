#pragma once

#include "appkit/TextField.h"

// A text field with a caption beside it ("downloads" after the download count): the caption
// is enabled and disabled with the field, so that it never reads as greyed out beside a
// field that can be typed into, nor the other way round. The caption is held weakly, as an
// outlet. Main thread only.
class VNTCaptionedTextField : public kit::TextField {
public:
    using kit::TextField::TextField;

    kit::Ref<kit::TextField> caption() const { return caption_.lock(); }
    // Takes the field's enabled state at once.
    void setCaption(const kit::Ref<kit::TextField>& caption);

    void setEnabled(bool enabled) override;

private:
    kit::WeakRef<kit::TextField> caption_;
};
