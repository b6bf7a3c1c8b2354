/*
 * Once the window has loaded, adopts its content view controller if that is a main view
 * controller, hides that view's main-menu button and installs the view as the window's content.
 */
#include "Desktop/Main/VNTMainWindowController.h"

#include "Desktop/Main/VNTMainViewController.h"
#include "Utilities/ui/NSWindowController+VantoraUtils.h"
#include "appkit/Window.h"

void VNTMainWindowController::windowDidLoad() {
    kit::WindowController::windowDidLoad();
    auto window = this->window();
    if (auto content =
            std::dynamic_pointer_cast<VNTMainViewController>(window ? window->contentViewController() : nullptr)) {
        setMainController(content);
    }
}

void VNTMainWindowController::setMainController(const kit::Ref<VNTMainViewController>& controller) {
    if (controller) {
        // An outlet that is not yet connected reads as null, and the button would then stay
        // visible.
        controller->loadViewIfNeeded();
        if (auto button = controller->buttonShowMainMenu()) {
            button->setHidden(true);
        }
    }
    VantoraUtils::setContentViewControllerAsContentView(sharedAs<kit::WindowController>(), controller);
    mainController_ = controller;
}
