#pragma once

#include "Utilities/ui/VNTFillAdaptiveProtocol.h"
#include "Utilities/ui/VNTRightShadowView.h"

// A right edge shadow in the colour of the row or container around it.
class VNTRightShadowAdaptiveView : public VNTRightShadowView, public VNTFillAdaptiveProtocol {
public:
    using VNTRightShadowView::VNTRightShadowView;

    std::optional<kit::Color> fillColor() const override { return VNTRightShadowView::fillColor(); }
    void setFillColor(std::optional<kit::Color> color) override { VNTRightShadowView::setFillColor(std::move(color)); }
};
