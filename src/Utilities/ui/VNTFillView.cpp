/*
 * Stores the fill colour with any overriding alpha already applied, and paints it when drawn;
 * without a colour nothing is painted.
 */
#include "Utilities/ui/VNTFillView.h"

#include "appkit/GraphicsContext.h"

void VNTFillView::setOverridenAlpha(double alpha) {
    overridenAlpha_ = alpha;
    alphaOverriden_ = true;
    // With the flag now on, a stored colour of alpha 1 and an override of 0.3 is stored again at
    // 0.3.
    setFillColor(fillColor());
}

void VNTFillView::setFillColor(std::optional<kit::Color> color) {
    if (alphaOverriden_ && color) {
        color = color->withAlphaComponent(overridenAlpha_);
    }
    VNTView::setFillColor(std::move(color));
    setNeedsDisplay(true);
}

void VNTFillView::drawRect(const kit::Rect&) {
    auto context = kit::GraphicsContext::current();
    if (!context || !fillColor()) {
        return;
    }
    context->saveGraphicsState();
    context->setFillColor(fillColor());
    context->fillRect(bounds());
    context->restoreGraphicsState();
}
