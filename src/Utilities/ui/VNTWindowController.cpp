/*
 * Runs the close callback from a copy, so that it may replace willClose_ while running.
 */
#include "Utilities/ui/VNTWindowController.h"

void VNTWindowController::windowWillClose(const kit::Notification&) {
    if (auto callback = willClose_) {
        callback();
    }
}
