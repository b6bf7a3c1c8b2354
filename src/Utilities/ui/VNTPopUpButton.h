#pragma once

#include "appkit/PopUpButton.h"
#include "Utilities/ui/VNTPopUpButtonCell.h"

// A pop-up button with a VNTPopUpButtonCell.
class VNTPopUpButton : public kit::PopUpButton {
public:
    using kit::PopUpButton::PopUpButton;

    kit::Ref<kit::Cell> makeCell() const override { return kit::make<VNTPopUpButtonCell>(); }
};
