#pragma once

#include "appkit/Layer.h"

// A line along the top (horizontal) or left (vertical) edge of the rectangle it is given:
// its frame keeps the rectangle's length and takes the line width as thickness.
class VNTLineLayer : public kit::Layer {
public:
    double lineWidth() const { return lineWidth_; }
    // Stores the width and lays the line out again.
    void setLineWidth(double width);
    bool isHorizontal() const { return isHorizontal_; }
    void setIsHorizontal(bool value) { isHorizontal_ = value; }

    void setFrame(const kit::Rect& frame) override;

private:
    double lineWidth_ = 1;
    bool isHorizontal_ = false;
};
