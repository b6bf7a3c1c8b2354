#pragma once

#include "Utilities/ui/VNTFillAdaptiveProtocol.h"
#include "Utilities/ui/VNTLeftShadowView.h"

// A left edge shadow in the colour of the row or container around it.
class VNTLeftShadowAdaptiveView : public VNTLeftShadowView, public VNTFillAdaptiveProtocol {
public:
    using VNTLeftShadowView::VNTLeftShadowView;

    std::optional<kit::Color> fillColor() const override { return VNTLeftShadowView::fillColor(); }
    void setFillColor(std::optional<kit::Color> color) override { VNTLeftShadowView::setFillColor(std::move(color)); }
};
