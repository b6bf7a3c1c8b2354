#pragma once

#include <string>

#include "appkit/WindowController.h"
#include "Desktop/FileLinks/VNTFileLinkOptionsViewControllerOSX.h"

// The window of a file link's options; its content is the options view controller, and
// Return presses its Submit button. Main thread only.
class VNTFileLinkOptionsWindowController : public kit::WindowController {
public:
    static constexpr const char* kSceneIdentifier = "VNTFileLinkOptionsWindowController";

    using kit::WindowController::WindowController;

    // The content view controller.
    kit::Ref<VNTFileLinkOptionsViewControllerOSX> viewController();

    // Makes Submit's cell the window's default button cell.
    void windowDidLoad() override;

    // Registers the options window and its view controller in the storyboard of the bundle.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);
};
