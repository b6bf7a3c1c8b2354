/*
 * Creates the line as a sublayer and refits it to the bounds after each frame or bounds change.
 */
#include "Utilities/ui/VNTLineViewLayer.h"

void VNTLineViewLayer::postInit() {
    kit::Layer::postInit();
    lineLayer_ = kit::make<VNTLineLayer>();
    lineLayer_->setAnchorPoint({0, 0});
    addSublayer(lineLayer_);
}

void VNTLineViewLayer::setFrame(const kit::Rect& frame) {
    kit::Layer::setFrame(frame);
    layOutLine();
}

void VNTLineViewLayer::setBounds(const kit::Rect& bounds) {
    kit::Layer::setBounds(bounds);
    layOutLine();
}

void VNTLineViewLayer::layOutLine() {
    // There is no line before postInit makes one, and setLineLayer can clear it.
    if (lineLayer_) {
        lineLayer_->setFrame(bounds());
    }
}
