#pragma once

#include <cstdint>
#include <string>

#include "appkit/Button.h"
#include "appkit/ViewController.h"

// The General pane of the preferences: launch at login, notifications, and where the
// desktop application shows itself (Dock, menu bar or both, never neither). A change of the
// Dock presence takes effect at the next launch, so it turns relaunchRequired on and shows
// the relaunch button. Main thread only.
class VNTPreferencesGeneralViewController : public kit::ViewController {
public:
    static constexpr const char* kSceneIdentifier = "General";

    using kit::ViewController::ViewController;
    void postInit() override;

    // Check-box outlets, held weakly.
    kit::Ref<kit::Button> launchAtLoginButton() const { return launchAtLoginButton_.lock(); }
    void setLaunchAtLoginButton(const kit::Ref<kit::Button>& button) { launchAtLoginButton_ = button; }
    kit::Ref<kit::Button> showNotificationsButton() const { return showNotificationsButton_.lock(); }
    void setShowNotificationsButton(const kit::Ref<kit::Button>& button) { showNotificationsButton_ = button; }
    kit::Ref<kit::Button> showInDockButton() const { return showInDockButton_.lock(); }
    void setShowInDockButton(const kit::Ref<kit::Button>& button) { showInDockButton_ = button; }
    kit::Ref<kit::Button> showInMenuBarButton() const { return showInMenuBarButton_.lock(); }
    void setShowInMenuBarButton(const kit::Ref<kit::Button>& button) { showInMenuBarButton_ = button; }
    // The button that relaunches the application, shown while relaunchRequired is on.
    kit::Ref<kit::Button> relaunchButton() const { return relaunchButton_.lock(); }
    void setRelaunchButton(const kit::Ref<kit::Button>& button);

    // On once a change needs a relaunch, for the pane's life; sends change notices.
    bool relaunchRequired() const { return relaunchRequired_; }
    void setRelaunchRequired(bool required);

    // Sets the boxes from the preferences.
    void viewWillAppear() override;

    // Actions, sent by the check boxes. Launch at login and notifications change the
    // preferences in memory only: they are saved when the window closes or the application
    // ends.
    void launchAtLoginAction(const kit::Ref<kit::Object>& sender);
    void showNotificationsAction(const kit::Ref<kit::Object>& sender);
    void showInDockAction(const kit::Ref<kit::Object>& sender);
    void showInMenuBarAction(const kit::Ref<kit::Object>& sender);
    // Action "relauchButtonAction:": starts the application anew through the application
    // delegate's relaunch when the delegate is the client's.
    void relauchButtonAction(const kit::Ref<kit::Object>& sender);

    // Stores a new availability and saves the preferences at once; the same value changes
    // nothing.
    void setAvailability(std::uint64_t availability);
    // Whether going from the old availability to the new one needs a relaunch: exactly when
    // the Dock bit differs.
    static bool shouldRestartWithAvailabilty(std::uint64_t newAvailability, std::uint64_t oldAvailability);

    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

private:
    // The stored availability with the bit set as the box says; when that leaves neither
    // place, the other box is ticked again and its bit used alone.
    void availabilityChanged(const kit::Ref<kit::Button>& box, std::uint64_t bit, const kit::Ref<kit::Button>& otherBox,
                             std::uint64_t otherBit);

    kit::WeakRef<kit::Button> launchAtLoginButton_;
    kit::WeakRef<kit::Button> showNotificationsButton_;
    kit::WeakRef<kit::Button> showInDockButton_;
    kit::WeakRef<kit::Button> showInMenuBarButton_;
    kit::WeakRef<kit::Button> relaunchButton_;
    bool relaunchRequired_ = false;
};
