/*
 * Runs the gradient from right to left, once the base setup has asked for the layer.
 */
#include "Utilities/ui/VNTLeftShadowView.h"

void VNTLeftShadowView::setup() {
    VNTShadowView::setup();
    if (auto gradient = gradientLayer()) {
        gradient->setStartPoint({1.0, 0.5});
        gradient->setEndPoint({0.0, 0.5});
    }
}
