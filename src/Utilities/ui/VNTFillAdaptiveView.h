#pragma once

#include "Utilities/ui/VNTFillAdaptiveProtocol.h"
#include "Utilities/ui/VNTFillView.h"

// A fill view that paints the colour of the row or container around it.
class VNTFillAdaptiveView : public VNTFillView, public VNTFillAdaptiveProtocol {
public:
    using VNTFillView::VNTFillView;

    std::optional<kit::Color> fillColor() const override { return VNTFillView::fillColor(); }
    void setFillColor(std::optional<kit::Color> color) override { VNTFillView::setFillColor(std::move(color)); }
};
