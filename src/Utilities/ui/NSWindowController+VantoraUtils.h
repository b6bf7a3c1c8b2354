#pragma once

#include "appkit/ViewController.h"
#include "appkit/WindowController.h"

// Content swaps of a window controller. Main thread only.
namespace VantoraUtils {

// Takes the current content controller's view out, makes the controller the content
// controller and its view the window's content view.
void setContentViewControllerAsContentView(const kit::Ref<kit::WindowController>& windowController,
                                           const kit::Ref<kit::ViewController>& controller);

}  // namespace VantoraUtils
