/*
 * Notes the window's frame, lets the base segue swap the content, then animates from the old frame
 * to the new one.
 */
#include "Utilities/ui/NSWindowControllerShowContentAnimatedSegue.h"

#include "appkit/Window.h"
#include "appkit/WindowController.h"

void NSWindowControllerShowContentAnimatedSegue::perform() {
    auto source = std::dynamic_pointer_cast<kit::WindowController>(sourceController());
    auto window = source ? source->window() : nullptr;
    kit::Rect before = window ? window->frame() : kit::Rect();
    NSWindowControllerShowContentSegue::perform();
    if (!window) {
        return;
    }
    kit::Rect after = window->frame();
    // Puts the old frame back without redisplay or animation, as the starting point for the
    // animated call below.
    window->setFrame(before, false, false);
    window->setFrame(after, true, true);
}
