#pragma once

#include "appkit/WindowController.h"

class VNTMainViewController;

// The desktop application's main window: its content is the main view, shown without the
// button of the main menu (the window has the menu bar's menu). Main thread only.
class VNTMainWindowController : public kit::WindowController {
public:
    using kit::WindowController::WindowController;

    // Takes the window's content view controller as the main view, when it is one.
    void windowDidLoad() override;

    kit::Ref<VNTMainViewController> mainController() const { return mainController_; }
    // Hides the controller's main-menu button and makes it the window's content.
    void setMainController(const kit::Ref<VNTMainViewController>& controller);

private:
    kit::Ref<VNTMainViewController> mainController_;
};
