#pragma once

#include "appkit/PopUpButtonCell.h"

// A pop-up button cell whose title sits lower (or higher) than the platform puts it.
class VNTPopUpButtonCell : public kit::PopUpButtonCell {
public:
    double textPaddingTop() const { return textPaddingTop_; }
    void setTextPaddingTop(double padding) { textPaddingTop_ = padding; }

    kit::Rect titleRectForBounds(const kit::Rect& bounds) const override {
        return kit::PopUpButtonCell::titleRectForBounds(bounds).offsetBy(0, textPaddingTop_);
    }

private:
    double textPaddingTop_ = 0;
};
