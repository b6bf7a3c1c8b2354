/*
 * Lets the user choose launch at login, notifications and the places where the application shows
 * itself. viewWillAppear copies the preferences into the boxes, and each box's action writes its
 * choice back. Both place boxes go through availabilityChanged, which works out a value that is
 * not empty, and then setAvailability, which compares it with the stored one, raises the relaunch
 * flag if the Dock bit moved, stores and saves. That flag decides whether the relaunch button is
 * visible.
 */
#include "Desktop/Preferences/VNTPreferencesGeneralViewController.h"

#include <vector>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Desktop/App/VNTAppDelegate.h"
#include "Utilities/ui/NSApplication+VantoraUtils.h"
#include "appkit/Application.h"
#include "appkit/Storyboard.h"

namespace {

// A null sender, or one that is not a button, reads as off, and so does a box in the mixed state.
bool isOn(const kit::Ref<kit::Object>& sender) {
    auto box = std::dynamic_pointer_cast<kit::Button>(sender);
    return box && box->state() == kit::kControlStateValueOn;
}

// The outlets are weak and can be empty, so a null box is passed over here and callers need not
// check.
void tick(const kit::Ref<kit::Button>& box, bool on) {
    if (box) {
        box->setState(on ? kit::kControlStateValueOn : kit::kControlStateValueOff);
    }
}

}  // namespace

// These strings must match the ones given to the controls in registerScene letter for letter, the
// spelling of "relauchButtonAction:" included.
void VNTPreferencesGeneralViewController::postInit() {
    kit::ViewController::postInit();
    registerAction("launchAtLoginAction:", [this](const kit::Ref<kit::Object>& s) { launchAtLoginAction(s); });
    registerAction("showNotificationsAction:", [this](const kit::Ref<kit::Object>& s) { showNotificationsAction(s); });
    registerAction("showInDockAction:", [this](const kit::Ref<kit::Object>& s) { showInDockAction(s); });
    registerAction("showInMenuBarAction:", [this](const kit::Ref<kit::Object>& s) { showInMenuBarAction(s); });
    registerAction("relauchButtonAction:", [this](const kit::Ref<kit::Object>& s) { relauchButtonAction(s); });
}

void VNTPreferencesGeneralViewController::setRelaunchButton(const kit::Ref<kit::Button>& button) {
    relaunchButton_ = button;
    if (button) {
        // The flag may have been raised before this button existed, so a new button takes its
        // visibility from it; setRelaunchRequired reaches only the button present at the time of a
        // change.
        button->setHidden(!relaunchRequired_);
    }
}

void VNTPreferencesGeneralViewController::setRelaunchRequired(bool required) {
    if (required == relaunchRequired_) {
        return;
    }
    // The two notices must enclose the assignment: observers hear of the change while the old
    // value is still in place and again once the new one is. The early return above keeps them
    // quiet when nothing changes.
    willChangeValueForKey("relaunchRequired");
    relaunchRequired_ = required;
    didChangeValueForKey("relaunchRequired");
    if (auto button = relaunchButton()) {
        button->setHidden(!required);
    }
}

void VNTPreferencesGeneralViewController::viewWillAppear() {
    kit::ViewController::viewWillAppear();
    // Read at each appearance, so a preference changed elsewhere while the pane was hidden shows
    // correctly on return.
    auto preferences = VNTPreferences::shared();
    const auto availability = preferences->availability();
    tick(launchAtLoginButton(), preferences->launchAtLogin());
    tick(showNotificationsButton(), preferences->showNotifications());
    tick(showInDockButton(), (availability & VNTPreferences::kAvailabilityDock) != 0);
    tick(showInMenuBarButton(), (availability & VNTPreferences::kAvailabilityMenuBar) != 0);
}

void VNTPreferencesGeneralViewController::launchAtLoginAction(const kit::Ref<kit::Object>& sender) {
    VNTPreferences::shared()->setLaunchAtLogin(isOn(sender));
}

void VNTPreferencesGeneralViewController::showNotificationsAction(const kit::Ref<kit::Object>& sender) {
    VNTPreferences::shared()->setShowNotifications(isOn(sender));
}

// The sender is ignored and the box is taken from its outlet, since availabilityChanged needs both
// place boxes, not only the one pressed.
void VNTPreferencesGeneralViewController::showInDockAction(const kit::Ref<kit::Object>&) {
    availabilityChanged(showInDockButton(), VNTPreferences::kAvailabilityDock, showInMenuBarButton(),
                        VNTPreferences::kAvailabilityMenuBar);
}

void VNTPreferencesGeneralViewController::showInMenuBarAction(const kit::Ref<kit::Object>&) {
    availabilityChanged(showInMenuBarButton(), VNTPreferences::kAvailabilityMenuBar, showInDockButton(),
                        VNTPreferences::kAvailabilityDock);
}

// With both places stored, unticking the Dock box leaves the menu-bar bit. Unticking the menu-bar
// box next gives 0, so the Dock box is ticked again and the Dock bit is stored: removing the last
// place moves the application to the other one.
void VNTPreferencesGeneralViewController::availabilityChanged(const kit::Ref<kit::Button>& box, std::uint64_t bit,
                                                              const kit::Ref<kit::Button>& otherBox,
                                                              std::uint64_t otherBit) {
    // Clearing the bit first lets the box alone decide it, while the other stored bits pass
    // through. A null box counts as unticked.
    auto availability = VNTPreferences::shared()->availability() & ~bit;
    if (box && box->state() == kit::kControlStateValueOn) {
        availability |= bit;
    }
    if (availability == 0) {
        // The boxes are otherwise filled only in viewWillAppear, so without this tick the other
        // box would stay empty while its bit is stored.
        tick(otherBox, true);
        availability = otherBit;
    }
    setAvailability(availability);
}

void VNTPreferencesGeneralViewController::setAvailability(std::uint64_t availability) {
    auto preferences = VNTPreferences::shared();
    // Taken before the store below, because the relaunch test needs the old value beside the new
    // one.
    const auto stored = preferences->availability();
    if (availability == stored) {
        return;
    }
    // The flag is only raised here, not lowered: switching the Dock off and on again leaves the
    // relaunch button showing.
    if (shouldRestartWithAvailabilty(availability, stored)) {
        setRelaunchRequired(true);
    }
    preferences->setAvailability(availability);
    // Saving follows the store; in the other order the old availability would be written.
    preferences->save();
}

bool VNTPreferencesGeneralViewController::shouldRestartWithAvailabilty(std::uint64_t newAvailability,
                                                                       std::uint64_t oldAvailability) {
    // The exclusive or keeps the bits that differ and the mask keeps the Dock's. From both places
    // to the Dock alone only the menu-bar bit differs, giving false; from both to the menu bar
    // alone the Dock bit differs, giving true.
    return ((newAvailability ^ oldAvailability) & VNTPreferences::kAvailabilityDock) != 0;
}

void VNTPreferencesGeneralViewController::relauchButtonAction(const kit::Ref<kit::Object>&) {
    // The application delegate's relaunch, the one verbose logging's Restart takes: the host
    // knows how its program starts again and hands over to it.
    auto application = kit::Application::shared();
    // The cast gives null when there is no delegate or it is of another class; the general
    // relaunch helper is used then.
    auto delegate = std::dynamic_pointer_cast<VNTAppDelegate>(application->delegate());
    // A relaunch that cannot start leaves the application running; the log tells why.
    if (auto failure = delegate ? delegate->relaunch() : VantoraUtils::relaunch(application)) {
        VNTLogError("{} {}", "relauchButtonAction:", VNTLogErrorText(failure));
    }
}

void VNTPreferencesGeneralViewController::registerScene(const std::string& bundleKey,
                                                        const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>&) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTPreferencesGeneralViewController>(kit::fromInterfaceFile);
        controller->setTitle("General");
        controller->setViewLoader([](kit::ViewController& c) {
            auto& pane = static_cast<VNTPreferencesGeneralViewController&>(c);
            // This strong reference is a local of the loader, gone when it returns, so the stored
            // loader does not keep the pane alive.
            auto self = pane.shared_from_this();
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 420, 190});
            auto launchAtLogin = kit::Button::checkboxWithTitle("Launch at login", self, "launchAtLoginAction:");
            launchAtLogin->setFrame({20, 150, 380, 20});
            auto notifications = kit::Button::checkboxWithTitle("Show notifications", self, "showNotificationsAction:");
            notifications->setFrame({20, 120, 380, 20});
            auto dock = kit::Button::checkboxWithTitle("Show in Dock", self, "showInDockAction:");
            dock->setFrame({20, 90, 380, 20});
            auto menuBar = kit::Button::checkboxWithTitle("Show in menu bar", self, "showInMenuBarAction:");
            menuBar->setFrame({20, 60, 380, 20});
            auto relaunch = kit::Button::buttonWithTitle("Relaunch", self, "relauchButtonAction:");
            relaunch->setFrame({20, 16, 120, 30});
            for (const auto& subview :
                 std::vector<kit::Ref<kit::View>>{launchAtLogin, notifications, dock, menuBar, relaunch}) {
                view->addSubview(subview);
            }
            pane.setLaunchAtLoginButton(launchAtLogin);
            pane.setShowNotificationsButton(notifications);
            pane.setShowInDockButton(dock);
            pane.setShowInMenuBarButton(menuBar);
            // This setter also hides the button while no relaunch is due, so a fresh pane opens
            // without it.
            pane.setRelaunchButton(relaunch);
            return view;
        });
        return controller;
    };
    // Registering builds nothing yet: the controller is made when the factory is called, and its
    // views when the loader runs.
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
}
