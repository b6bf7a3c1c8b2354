/*
 * Answers the authorization controls drawn by the embedded options panel and registers the scene
 * that embeds it. The segue brings the panel in and it is kept here; later the switch and the
 * pop-up send their actions, and each handler updates the controls first and then calls
 * authorizationChanged, so that the base works from the new state. Registering the scene also
 * registers the panel's, because the embedding names that scene by its identifier.
 */
#include "Desktop/Compose/VNTMessageOptionsControllerOSX.h"

#include "Desktop/Compose/VNTComposeOptionsAppearingSegue.h"
#include "Desktop/Compose/VNTStoryboardSegue+DesktopScene.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"
#include "appkit/PopUpButton.h"
#include "appkit/Storyboard.h"
#include "appkit/TextField.h"

namespace {

// The tag of the view that receives the embedded panel.
constexpr long kPanelContainerTag = 1;

}  // namespace

void VNTMessageOptionsControllerOSX::setup() {
    VNTMessageOptionsController::setup();
    // The handlers capture this as a plain pointer: they add no reference to the controller and
    // must not run after it is gone.
    registerAction("authButtonAction:", [this](const kit::Ref<kit::Object>& sender) { authButtonAction(sender); });
    registerAction("authDropDownAction:",
                   [this](const kit::Ref<kit::Object>& sender) { authDropDownAction(sender); });
}

void VNTMessageOptionsControllerOSX::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    VNTMessageOptionsController::appearingSegue(segue);
    auto panel = segue ? std::dynamic_pointer_cast<VNTMessageComposeOptionsControllerOSX>(segue->destinationController())
                       : nullptr;
    // Another kind of destination, or a null segue, leaves the panel kept before.
    if (panel) {
        composeOSX_ = panel;
    }
}

void VNTMessageOptionsControllerOSX::authButtonAction(const kit::Ref<kit::Object>& sender) {
    auto box = std::dynamic_pointer_cast<kit::Button>(sender);
    auto dropDown = authDropDown();
    // A sender that is not a button, or a missing drop-down, leaves the pop-up as it is;
    // authorizationChanged still runs.
    if (auto popUp = dropDown ? dropDown->popUpButton() : nullptr; popUp && box) {
        popUp->setEnabled(VantoraUtils::isOn(box));
    }
    authorizationChanged();
}

void VNTMessageOptionsControllerOSX::authDropDownAction(const kit::Ref<kit::Object>& sender) {
    auto popUp = std::dynamic_pointer_cast<kit::PopUpButton>(sender);
    auto dropDown = authDropDown();
    // The index is -1 when nothing is selected; cast to unsigned long that would become a huge
    // index, so the drop-down then keeps its selection.
    if (popUp && dropDown && popUp->indexOfSelectedItem() >= 0) {
        dropDown->setSelectedItemIndex(static_cast<unsigned long>(popUp->indexOfSelectedItem()));
    }
    authorizationChanged();
}

void VNTMessageOptionsControllerOSX::registerScene(const std::string& bundleKey, const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto options = kit::make<VNTMessageOptionsControllerOSX>();
        options->setViewLoader([](kit::ViewController& c) {
            auto& controller = static_cast<VNTMessageOptionsControllerOSX&>(c);
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 320, 400});
            auto valueLabel = kit::TextField::labelWithString("");
            valueLabel->setFrame({20, 370, 280, 20});
            auto container = kit::make<kit::View>(kit::Rect{0, 0, 320, 360});
            container->setTag(kPanelContainerTag);
            // Both keep to the top when the window gives the options more room.
            valueLabel->setAutoresizingMask(kit::kViewMinYMargin);
            container->setAutoresizingMask(kit::kViewMinYMargin);
            view->addSubview(valueLabel);
            view->addSubview(container);
            controller.setAuthValueLabel(valueLabel);
            return view;
        });
        // The container is found by its tag, so the tag set in the view loader and the one given
        // here must stay the same.
        scene->declareSegue(DesktopScene::embedding(kit::segueClass<VNTComposeOptionsAppearingSegue>(),
                                                    VNTMessageComposeOptionsControllerOSX::kSceneIdentifier,
                                                    kPanelContainerTag));
        return options;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
    VNTMessageComposeOptionsControllerOSX::registerScene(bundleKey, storyboardName);
}
