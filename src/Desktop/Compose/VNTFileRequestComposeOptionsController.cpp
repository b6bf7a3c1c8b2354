/*
 * Sets up the options panel for file requests, using the shared desktop controls with a composer
 * of its own. The scene's factory makes the panel and its composer, and the controls are added
 * when the view loads. After that, viewDidLoad() gives the download-limit and privacy error
 * buttons their explanations.
 */
#include "Desktop/Compose/VNTFileRequestComposeOptionsController.h"

#include "Common/API/FileRequest/VNTFileRequestOptionsController.h"
#include "Desktop/Compose/VNTComposeOptionsController+DesktopScene.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTErrorButton.h"
#include "appkit/Popover.h"
#include "appkit/Storyboard.h"
#include "appkit/ViewController.h"

void VNTFileRequestComposeOptionsController::viewDidLoad() {
    auto picker = expirationDatePicker();
    auto popover = picker ? picker->popover() : nullptr;
    // Each step may yield null, for the picker, its popover or the popover's content; the early
    // load is then skipped and the inherited setup still runs.
    if (auto content = popover ? popover->contentViewController() : nullptr) {
        content->loadViewIfNeeded();
    }
    VNTComposeOptionsController::viewDidLoad();
    // A file request has neither option; their caution signs say so when pressed.
    const std::pair<kit::Ref<VNTErrorButton>, const char*> unavailable[] = {
        {expiresAfterErrorButton(), "A file request does not expire after a number of downloads."},
        {privateErrorButton(), "A file request cannot be a private message."},
    };
    for (const auto& [button, why] : unavailable) {
        // A button that was not connected is passed over, as when the view was loaded without a
        // scene.
        if (button) {
            button->setPresentingError(VantoraUtils::defaultDomainErrorWithCode(
                VNTLocalFailureErrorCode, "Not available for file requests", why));
        }
    }
}

void VNTFileRequestComposeOptionsController::registerScene(const std::string& bundleKey,
                                                           const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto panel = kit::make<VNTFileRequestComposeOptionsController>();
        // The panel asks the file-request answers, which it holds weakly.
        panel->setComposer(scene->keep(kit::make<VNTFileRequestOptionsController>()));
        panel->setViewLoader([](kit::ViewController& c) {
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 320, 240});
            // The scene is asked for at load time, not captured from the factory. Without one the
            // panel keeps an empty view of 320 by 240.
            if (auto scene = c.storyboardScene()) {
                DesktopScene::addComposeOptionsControls(static_cast<VNTComposeOptionsController&>(c), view, scene);
            }
            return view;
        });
        return panel;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
}
