/*
 * Keeps the layer's background in step with the fill colour and filters the platform's move
 * callbacks, so that they reach the controller just when the window or superview differs from the
 * last recorded one.
 */
#include "Utilities/ui/VNTView.h"

#include "appkit/Layer.h"
#include "Utilities/ui/VNTViewController.h"

void VNTView::postInit() {
    kit::View::postInit();
    setup();
}

void VNTView::setFillColor(std::optional<kit::Color> color) {
    fillColor_ = std::move(color);
    if (auto backing = layer()) {
        backing->setBackgroundColor(fillColor_);
    }
}

void VNTView::viewDidMoveToWindow() {
    kit::View::viewDidMoveToWindow();
    notifyDidMoveToWindow();
}

void VNTView::viewDidMoveToSuperview() {
    kit::View::viewDidMoveToSuperview();
    notifyDidMoveToSuperview();
}

void VNTView::notifyDidMoveToWindow() {
    auto current = window();
    if (current != lastWindow_.lock()) {
        if (auto controller = viewController()) {
            controller->viewDidMoveToWindow();
        }
    }
    // Recorded even when no controller is set, so a controller attached later is not told of this
    // window.
    lastWindow_ = current;
}

void VNTView::notifyDidMoveToSuperview() {
    auto current = superview();
    if (current != lastSuperview_.lock()) {
        if (auto controller = viewController()) {
            controller->viewDidMoveToSuperview();
        }
    }
    lastSuperview_ = current;
}
