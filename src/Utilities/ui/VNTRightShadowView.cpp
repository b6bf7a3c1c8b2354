/*
 * Runs the gradient from left to right, once the base setup has asked for the layer.
 */
#include "Utilities/ui/VNTRightShadowView.h"

void VNTRightShadowView::setup() {
    VNTShadowView::setup();
    if (auto gradient = gradientLayer()) {
        gradient->setStartPoint({0.0, 0.5});
        gradient->setEndPoint({1.0, 0.5});
    }
}
