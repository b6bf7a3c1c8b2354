/*
 * Builds the sign-in window and forwards the completion callback to the view inside it. The window
 * controller stores no callback of its own: getter and setter both look up the current content
 * view controller and pass the call on. Registration installs a factory whose window loader
 * instantiates the sign-in view from the same storyboard, so the view's scenes are registered
 * alongside the window's.
 */
#include "Desktop/Auth/VNTAuthenticationWindowController.h"

#include "Desktop/Auth/VNTAuthenticationViewController.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"

kit::Ref<VNTAuthenticationViewController> VNTAuthenticationWindowController::authenticationController() {
    return std::dynamic_pointer_cast<VNTAuthenticationViewController>(contentViewController());
}

VNTAuthenticationController::Callback VNTAuthenticationWindowController::userAccountVerificationCompleted() {
    auto content = authenticationController();
    return content ? content->userAccountVerificationCompleted() : nullptr;
}

void VNTAuthenticationWindowController::setUserAccountVerificationCompleted(
    VNTAuthenticationController::Callback callback) {
    // Without a sign-in view as content the callback is dropped rather than kept for later, so set
    // it once the content is in place.
    if (auto content = authenticationController()) {
        content->setUserAccountVerificationCompleted(std::move(callback));
    }
}

void VNTAuthenticationWindowController::registerScene(const std::string& bundleKey,
                                                      const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTAuthenticationWindowController>(kit::fromInterfaceFile);
        kit::Ref<kit::Storyboard> board = scene->storyboard();
        // The loader captures the storyboard, not the controller that stores the loader, so the
        // controller does not end up owning itself.
        controller->setWindowLoader([board](kit::WindowController&) -> kit::Ref<kit::Window> {
            auto content = std::dynamic_pointer_cast<VNTAuthenticationViewController>(
                board->instantiateControllerWithIdentifier(VNTAuthenticationViewController::kSceneIdentifier));
            if (!content) {
                return nullptr;
            }
            // The window opens at the collapsed size, 360 by 94, which fits the form while the
            // credentials are hidden.
            auto window = kit::make<kit::Window>(kit::Rect{0, 0, 360, VNTAuthenticationViewController::kCollapsedHeight},
                                                 kit::kWindowStyleMaskTitled | kit::kWindowStyleMaskClosable);
            window->setTitle(content->title());
            window->setContentViewController(content);
            return window;
        });
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
    VNTAuthenticationViewController::registerScenes(bundleKey, storyboardName);
}
