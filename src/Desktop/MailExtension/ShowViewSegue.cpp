/*
 * Swaps panel views and sizes the window around the swap. A panel at 50, 60 given a 320 by 440
 * view becomes 320 by 440 at the same origin.
 */
#include "Desktop/MailExtension/ShowViewSegue.h"

#include "appkit/Window.h"

void ShowViewSegue::perform() {
    auto source = sourceViewController();
    auto destination = destinationViewController();
    auto window = source && source->isViewLoaded() ? source->view()->window() : nullptr;
    if (!window || !destination) {
        return;
    }
    const kit::Rect frame{window->frame().origin, destination->view()->frame().size};
    window->setFrame(frame, true, false);
    VNTReplaceSubviewSegue::perform();
    window->setFrame(frame, true, false);
}
