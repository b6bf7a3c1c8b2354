#pragma once

#include <optional>

#include "appkit/Color.h"
#include "appkit/View.h"
#include "Utilities/ui/VNTLineViewLayer.h"

// A separator line along the top or left edge of the view, in its line colour and a
// thickness given in device pixels. It shows once it is layer-backed. Main thread only.
class VNTLineView : public kit::View {
public:
    using kit::View::View;

    const std::optional<kit::Color>& lineColor() const { return lineColor_; }
    void setLineColor(std::optional<kit::Color> color);
    double lineWidthInPixels() const { return lineWidthInPixels_; }
    // The thickness in points is the pixels over the backing scale factor of the view's
    // screen (the main screen outside a window), so a one-pixel line stays one pixel thick.
    void setLineWidthInPixels(double pixels);
    bool isHorizontal() const { return isHorizontal_; }
    // Stores the direction and lays the line out anew.
    void setIsHorizontal(bool value);

    // The backing layer is a line-view layer carrying the line.
    kit::Ref<kit::Layer> makeBackingLayer() override;
    kit::Ref<VNTLineLayer> lineLayer() const;
    // A new window may sit on a screen of another scale.
    void viewDidMoveToWindow() override;

private:
    double lineWidthInPoints() const;

    std::optional<kit::Color> lineColor_;
    double lineWidthInPixels_ = 1;
    bool isHorizontal_ = false;
};
