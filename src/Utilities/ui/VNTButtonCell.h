#pragma once

#include <optional>

#include "appkit/ButtonCell.h"

// A button cell whose title takes a colour of its own on an emphasized background (a
// selected row of a key table), and whose image and title sit at offsets from where the
// platform puts them. Main thread only.
class VNTButtonCell : public kit::ButtonCell {
public:
    const std::optional<kit::Color>& emphasizedColor() const { return emphasizedColor_; }
    void setEmphasizedColor(std::optional<kit::Color> color) { emphasizedColor_ = std::move(color); }
    // Offsets in points: right and down (y grows downwards in the cell's drawing).
    double imagePaddingLeft() const { return imagePaddingLeft_; }
    void setImagePaddingLeft(double padding) { imagePaddingLeft_ = padding; }
    double imagePaddingTop() const { return imagePaddingTop_; }
    void setImagePaddingTop(double padding) { imagePaddingTop_ = padding; }
    double textPaddingLeft() const { return textPaddingLeft_; }
    void setTextPaddingLeft(double padding) { textPaddingLeft_ = padding; }
    double textPaddingTop() const { return textPaddingTop_; }
    void setTextPaddingTop(double padding) { textPaddingTop_ = padding; }

    kit::Rect drawTitle(const kit::AttributedString& title, const kit::Rect& frame,
                        const kit::Ref<kit::View>& view) override;
    void drawImage(const kit::Ref<kit::Image>& image, const kit::Rect& frame, const kit::Ref<kit::View>& view) override;
    kit::Rect titleRectForBounds(const kit::Rect& bounds) const override;

private:
    std::optional<kit::Color> emphasizedColor_;
    double imagePaddingLeft_ = 0;
    double imagePaddingTop_ = 0;
    double textPaddingLeft_ = 0;
    double textPaddingTop_ = 0;
};
