#pragma once

#include <optional>

#include "appkit/Color.h"
#include "appkit/View.h"

class VNTViewController;

// The base view of the client's interface: a set-up hook, a layer fill colour, and, as the
// root view of a VNTViewController, a notice to that controller each time its window or its
// superview really changed. Main thread only.
class VNTView : public kit::View {
public:
    using kit::View::View;
    void postInit() override;

    // The controller whose root view this is; set by the controller when its view loads.
    kit::Ref<VNTViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const kit::Ref<VNTViewController>& controller) { viewController_ = controller; }

    const std::optional<kit::Color>& fillColor() const { return fillColor_; }
    // Stores the colour and makes it the layer's background when the view has a layer; it
    // does not make the view layer-backed.
    virtual void setFillColor(std::optional<kit::Color> color);

    kit::Ref<kit::Window> lastWindow() const { return lastWindow_.lock(); }
    kit::Ref<kit::View> lastSuperview() const { return lastSuperview_.lock(); }

    void viewDidMoveToWindow() override;
    void viewDidMoveToSuperview() override;

protected:
    // Hook, empty here; runs once the view is made.
    virtual void setup() {}
    // Tell the controller when the window (or superview) differs from the last one told.
    virtual void notifyDidMoveToWindow();
    virtual void notifyDidMoveToSuperview();

private:
    kit::WeakRef<VNTViewController> viewController_;
    std::optional<kit::Color> fillColor_;
    kit::WeakRef<kit::Window> lastWindow_;
    kit::WeakRef<kit::View> lastSuperview_;
};
