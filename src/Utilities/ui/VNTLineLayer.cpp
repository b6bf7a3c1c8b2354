/*
 * Narrows each frame it is given to a strip as thick as the line.
 */
#include "Utilities/ui/VNTLineLayer.h"

void VNTLineLayer::setLineWidth(double width) {
    lineWidth_ = width;
    setFrame(frame());
}

void VNTLineLayer::setFrame(const kit::Rect& frame) {
    kit::Rect line = frame.standardized();
    if (isHorizontal_) {
        // With a line width of 1, a 200 by 50 frame becomes 200 by 1.
        line.size.height = lineWidth_;
    } else {
        line.size.width = lineWidth_;
    }
    kit::Layer::setFrame(line);
}
