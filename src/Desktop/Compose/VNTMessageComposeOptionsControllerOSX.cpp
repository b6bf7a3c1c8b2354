/*
 * Registers and builds the options panel of a message. Registration stores a factory; each panel
 * it makes carries a view loader, which runs when the view is first needed, draws the controls and
 * hands them to the panel's outlets. Since those outlets are weak, the controls live through their
 * superview, and the drop-down, which is no view, through the scene. Until the loader has run, the
 * outlets set there give null.
 */
#include "Desktop/Compose/VNTMessageComposeOptionsControllerOSX.h"

#include <vector>

#include "Desktop/Compose/VNTComposeOptionsController+DesktopScene.h"
#include "appkit/Accessibility.h"
#include "appkit/PopUpButton.h"
#include "appkit/Storyboard.h"
#include "appkit/TextField.h"

void VNTMessageComposeOptionsControllerOSX::prepareForShowingMessage() {
    VNTComposeOptionsController::prepareForShowingMessage();
    // Null until the view loader has set the outlet, and then there is nothing to hide.
    if (auto view = limitsView()) {
        view->setHidden(true);
    }
}

void VNTMessageComposeOptionsControllerOSX::registerScene(const std::string& bundleKey,
                                                          const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>&) -> kit::Ref<kit::Object> {
        auto panel = kit::make<VNTMessageComposeOptionsControllerOSX>();
        // The loader gets the controller as an argument; capturing panel here would make the
        // controller own itself.
        panel->setViewLoader([](kit::ViewController& c) {
            auto& controller = static_cast<VNTMessageComposeOptionsControllerOSX&>(c);
            auto scene = c.storyboardScene();
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 320, 360});
            if (scene) {
                DesktopScene::addComposeOptionsControls(controller, view, scene);
            }
            auto separator = kit::make<kit::View>(kit::Rect{0, 0, 1, 360});
            auto authSwitch = kit::Button::checkboxWithTitle("Require authentication", nullptr, "authButtonAction:");
            authSwitch->setFrame({20, 180, 200, 20});
            auto popUp = kit::make<kit::PopUpButton>(kit::Rect{20, 150, 290, 26});
            popUp->setAction("authDropDownAction:");
            // The pop-up chooses how the switch above it asks for authentication.
            kit::Accessibility::setTitleUIElement(popUp, authSwitch);
            auto authError = kit::make<VNTErrorButton>(kit::Rect{290, 180, 20, 20});
            // Called by hand, since no interface file wakes a button made in code.
            authError->awakeFromNib();
            auto limits = kit::make<kit::View>(kit::Rect{20, 20, 280, 100});
            // The origin is at the bottom left, so a flexible lower margin keeps the distance to
            // the top: a panel grown from 360 to 400 moves the switch from y 180 to 220, while the
            // separator stretches to 400.
            separator->setAutoresizingMask(kit::kViewHeightSizable);
            for (const auto& subview : std::vector<kit::Ref<kit::View>>{authSwitch, popUp, authError, limits}) {
                subview->setAutoresizingMask(kit::kViewMinYMargin);
            }
            for (const auto& subview : std::vector<kit::Ref<kit::View>>{separator, authSwitch, popUp, authError, limits}) {
                view->addSubview(subview);
            }
            auto dropDown = kit::make<VNTDropDown>();
            dropDown->setPopUpButton(popUp);
            if (scene) {
                scene->keepObject(dropDown);
            }
            controller.setSeparatorLine(separator);
            controller.setAuthSwitch(authSwitch);
            controller.setAuthDropDown(dropDown);
            controller.setAuthErrorButton(authError);
            controller.setLimitsView(limits);
            return view;
        });
        return panel;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
}
