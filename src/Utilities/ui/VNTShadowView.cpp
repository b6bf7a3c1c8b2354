/*
 * Backs the view with a gradient layer and recolours it when the fill colour or the layer changes,
 * so a colour set before the layer exists is applied once it arrives.
 */
#include "Utilities/ui/VNTShadowView.h"

kit::Ref<kit::Layer> VNTShadowView::makeBackingLayer() { return kit::make<kit::GradientLayer>(); }

kit::Ref<kit::GradientLayer> VNTShadowView::gradientLayer() const {
    return std::dynamic_pointer_cast<kit::GradientLayer>(layer());
}

void VNTShadowView::setup() {
    VNTDecorationView::setup();
    setWantsLayer(true);
}

void VNTShadowView::setLayer(const kit::Ref<kit::Layer>& layer) {
    VNTDecorationView::setLayer(layer);
    colourGradientLayer();
}

void VNTShadowView::setFillColor(std::optional<kit::Color> color) {
    // The base view gets a clear fill, since a solid one would show through the gradient's
    // transparent end.
    VNTDecorationView::setFillColor(kit::Color::clear());
    gradientColor_ = std::move(color);
    colourGradientLayer();
}

void VNTShadowView::colourGradientLayer() {
    auto gradient = gradientLayer();
    if (!gradient) {
        return;
    }
    if (gradientColor_) {
        gradient->setColors({*gradientColor_, gradientColor_->withAlphaComponent(0)});
    } else {
        gradient->setColors({});
    }
    // Ends any animation of the colour change, along with every other animation on this layer.
    gradient->removeAllAnimations();
}
