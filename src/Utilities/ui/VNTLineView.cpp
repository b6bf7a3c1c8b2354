/*
 * Keeps the line's colour, direction and pixel thickness in the view and copies them to the line
 * layer when there is one, so values set earlier take effect once the backing layer is made.
 */
#include "Utilities/ui/VNTLineView.h"

#include "appkit/Screen.h"
#include "appkit/Window.h"
#include "Utilities/ui/NSScreen+VantoraUtils.h"

kit::Ref<kit::Layer> VNTLineView::makeBackingLayer() {
    auto backing = kit::make<VNTLineViewLayer>();
    backing->lineLayer()->setIsHorizontal(isHorizontal_);
    backing->lineLayer()->setLineWidth(lineWidthInPoints());
    backing->lineLayer()->setBackgroundColor(lineColor_);
    return backing;
}

kit::Ref<VNTLineLayer> VNTLineView::lineLayer() const {
    auto backing = std::dynamic_pointer_cast<VNTLineViewLayer>(layer());
    return backing ? backing->lineLayer() : nullptr;
}

void VNTLineView::setLineColor(std::optional<kit::Color> color) {
    lineColor_ = std::move(color);
    if (auto line = lineLayer()) {
        line->setBackgroundColor(lineColor_);
    }
}

double VNTLineView::lineWidthInPoints() const {
    auto w = window();
    double factor = VantoraUtils::scale(w ? w->screen() : kit::Screen::mainScreen());
    // At a scale of 2, one pixel becomes 0.5 points; a scale of zero or less leaves the pixel
    // count unconverted.
    return factor > 0 ? lineWidthInPixels_ / factor : lineWidthInPixels_;
}

void VNTLineView::setLineWidthInPixels(double pixels) {
    lineWidthInPixels_ = pixels;
    if (auto line = lineLayer()) {
        line->setLineWidth(lineWidthInPoints());
    }
}

void VNTLineView::viewDidMoveToWindow() {
    kit::View::viewDidMoveToWindow();
    // Setting the same pixel count again recomputes the points for the new window's screen.
    setLineWidthInPixels(lineWidthInPixels_);
}

void VNTLineView::setIsHorizontal(bool value) {
    isHorizontal_ = value;
    if (auto line = lineLayer()) {
        line->setIsHorizontal(value);
    }
    // Setting unchanged bounds makes the backing layer refit the line, which would otherwise keep
    // the frame of the old direction.
    if (auto backing = layer()) {
        backing->setBounds(backing->bounds());
    }
}
