#pragma once

#include "appkit/TextFieldCell.h"

// A text field cell drawn like a button's title: while disabled its text is black at a
// quarter alpha.
class VNTButtonStyleTextFieldCell : public kit::TextFieldCell {
public:
    std::optional<kit::Color> textColor() const override {
        return isEnabled() ? kit::TextFieldCell::textColor() : std::optional<kit::Color>(kit::Color::white(0, 0.25));
    }
};
