#include "Desktop/FileLinks/VNTFileLinkOptionsSubmitSegue.h"

#include "Common/API/FileLink/VNTFileLinkOptionsViewController.h"
#include "Utilities/ui/NSViewController+VantoraUtils.h"

void VNTFileLinkOptionsSubmitSegue::perform() {
    auto options = std::dynamic_pointer_cast<VNTFileLinkOptionsViewController>(destinationController());
    if (!options) {
        return;
    }
    // Looked up before the submit, while the controller's view is still in the window.
    auto windowController = VantoraUtils::windowController(options);
    options->submit();
    if (windowController) {
        windowController->close();
    }
}
