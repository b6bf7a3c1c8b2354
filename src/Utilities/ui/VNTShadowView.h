#pragma once

#include <optional>

#include "appkit/GradientLayer.h"
#include "Utilities/ui/VNTDecorationView.h"

// An edge shadow: a layer-backed view whose gradient layer runs from its colour to the same
// colour fully transparent, so content under it fades into the background around it. Its
// fill colour becomes the gradient's colour; the view itself has no solid background.
// Main thread only.
class VNTShadowView : public VNTDecorationView {
public:
    using VNTDecorationView::VNTDecorationView;

    std::optional<kit::Color> gradientColor() const { return gradientColor_; }
    void setGradientColor(std::optional<kit::Color> color) { gradientColor_ = std::move(color); }

    // The backing layer is a gradient layer.
    kit::Ref<kit::Layer> makeBackingLayer() override;
    kit::Ref<kit::GradientLayer> gradientLayer() const;
    void setLayer(const kit::Ref<kit::Layer>& layer) override;
    void setFillColor(std::optional<kit::Color> color) override;
    // Gives the gradient its two colours (none without a colour) and shows the change at once.
    void colourGradientLayer();

protected:
    // Makes the view layer-backed.
    void setup() override;

private:
    std::optional<kit::Color> gradientColor_;
};
