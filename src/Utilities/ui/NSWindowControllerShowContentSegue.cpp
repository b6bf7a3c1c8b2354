/*
 * Swaps the content only when the source is a window controller and the destination a view
 * controller; otherwise the segue does nothing.
 */
#include "Utilities/ui/NSWindowControllerShowContentSegue.h"

#include "appkit/ViewController.h"
#include "appkit/WindowController.h"

void NSWindowControllerShowContentSegue::perform() {
    auto source = std::dynamic_pointer_cast<kit::WindowController>(sourceController());
    auto destination = std::dynamic_pointer_cast<kit::ViewController>(destinationController());
    if (source && destination) {
        source->setContentViewController(destination);
    }
}
