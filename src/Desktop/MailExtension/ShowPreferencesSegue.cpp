/*
 * Shows the destination's window and keeps its controller in a function-local static, which holds
 * it after the segue is gone. A different earlier window is closed first; the same controller is
 * just shown again.
 */
#include "Desktop/MailExtension/ShowPreferencesSegue.h"

kit::Ref<kit::WindowController>& ShowPreferencesSegue::shown() {
    static kit::Ref<kit::WindowController> controller;
    return controller;
}

kit::Ref<kit::WindowController> ShowPreferencesSegue::shownWindowController() { return shown(); }

void ShowPreferencesSegue::perform() {
    auto controller = std::dynamic_pointer_cast<kit::WindowController>(destinationController());
    if (!controller) {
        return;
    }
    if (auto earlier = shown(); earlier && earlier != controller) {
        earlier->close();
    }
    shown() = controller;
    controller->showWindow(segueSender());
    runCompletion();
}
