/*
 * Replaces a window controller's content, taking the old view out before the new one goes in.
 */
#include "Utilities/ui/NSWindowController+VantoraUtils.h"

#include "appkit/View.h"
#include "appkit/Window.h"

namespace VantoraUtils {

// Null is accepted for either argument: without a window controller nothing happens, and a null
// controller takes the old view out and clears the content controller but sets no new content
// view.
void setContentViewControllerAsContentView(const kit::Ref<kit::WindowController>& windowController,
                                           const kit::Ref<kit::ViewController>& controller) {
    if (!windowController) {
        return;
    }
    // The loaded check comes first because view() would otherwise load a view only to remove it.
    if (auto current = windowController->contentViewController(); current && current->isViewLoaded()) {
        current->view()->removeFromSuperview();
    }
    windowController->setContentViewController(controller);
    if (auto window = windowController->window(); window && controller) {
        window->setContentView(controller->view());
    }
}

}  // namespace VantoraUtils
