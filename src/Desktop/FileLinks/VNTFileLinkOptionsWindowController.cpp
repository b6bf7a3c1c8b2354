/*
 * Makes the options window around the options view controller and lets Return press Submit. The
 * window loader asks the storyboard for its content by identifier, so registerScene() registers
 * both scenes under the same bundle key and storyboard name. windowDidLoad() reaches the button
 * through the content controller, which therefore has to be in the window by then.
 */
#include "Desktop/FileLinks/VNTFileLinkOptionsWindowController.h"

#include "appkit/Storyboard.h"
#include "appkit/Window.h"

kit::Ref<VNTFileLinkOptionsViewControllerOSX> VNTFileLinkOptionsWindowController::viewController() {
    return std::dynamic_pointer_cast<VNTFileLinkOptionsViewControllerOSX>(contentViewController());
}

void VNTFileLinkOptionsWindowController::windowDidLoad() {
    kit::WindowController::windowDidLoad();
    auto options = viewController();
    // Submit's outlet is filled by the content's view loader; with no content, or a view not
    // loaded yet, this is null and the window gets no default button.
    auto submit = options ? options->submitButton() : nullptr;
    if (auto shown = window(); shown && submit) {
        shown->setDefaultButtonCell(submit->buttonCell());
    }
}

void VNTFileLinkOptionsWindowController::registerScene(const std::string& bundleKey,
                                                       const std::string& storyboardName) {
    kit::Storyboard::registerScene(
        bundleKey, storyboardName, kSceneIdentifier,
        [](const kit::Ref<kit::StoryboardScene>&) -> kit::Ref<kit::Object> {
            auto controller = kit::make<VNTFileLinkOptionsWindowController>(kit::fromInterfaceFile);
            controller->setWindowLoader([](kit::WindowController& c) {
                auto window = kit::make<kit::Window>(kit::Rect{0, 0, 380, 260},
                                                     kit::kWindowStyleMaskTitled | kit::kWindowStyleMaskClosable);
                window->setTitle("File Link Options");
                auto board = c.storyboard();
                auto content = board ? std::dynamic_pointer_cast<VNTFileLinkOptionsViewControllerOSX>(
                                           board->instantiateControllerWithIdentifier(
                                               VNTFileLinkOptionsViewControllerOSX::kSceneIdentifier))
                                     : nullptr;
                // Without a storyboard or a matching scene the window is still returned, only
                // empty; viewController() then gives null, which its callers have to check.
                if (content) {
                    window->setContentViewController(content);
                }
                return window;
            });
            return controller;
        });
    VNTFileLinkOptionsViewControllerOSX::registerScene(bundleKey, storyboardName);
}
