/*
 * Closes the window found through the destination controller; when no window controller is found,
 * nothing happens.
 */
#include "Desktop/FileLinks/VNTFileLinkOptionsCancelSegue.h"

#include "Utilities/ui/NSViewController+VantoraUtils.h"

void VNTFileLinkOptionsCancelSegue::perform() {
    auto options = std::dynamic_pointer_cast<kit::ViewController>(destinationController());
    if (auto windowController = VantoraUtils::windowController(options)) {
        windowController->close();
    }
}
