#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Desktop/App/VNTAppDelegate.h"
#include "Desktop/Auth/VNTAuthenticationWindowController.h"
#include "Desktop/Main/VNTMainWindowController.h"
#include "Desktop/MenuBar/VNTMainPanelWindowController.h"
#include "services/UserNotificationCenterDelegate.h"

// The desktop application's own delegate: its windows come from its storyboard "Main" (the
// main window, made once and kept, and a sign-in window made for each sign-in, whose
// completed sign-in shows the main window), and the status item with its menu-bar panel,
// which shows the main view while it is open. A click on a notice brings the window the
// user works in forward. Main thread only.
class DesktopAppDelegate : public VNTAppDelegate, public kit::UserNotificationCenterDelegate {
public:
    static constexpr const char* kMainWindowScene = "MainWindow";

    void postInit() override;

    // Registers the desktop's interface file as the storyboard "Main" of the bundle.
    static void registerMainStoryboard(const std::string& bundleKey);
    // The application's menu of the interface file: its items send the delegate's actions
    // through the responder chain; the verbose-logging items become the delegate's outlets.
    void installMainMenu();

    // The base's launch, then the menu-bar panel with its status item (in the menu bar while
    // the preference says so) and the notices' clicks.
    void applicationDidFinishLaunching(const kit::Notification& notification) override;

    kit::Ref<VNTMainViewController> mainController() const override;
    void closeAllWindows() override;
    // Closes the sign-in window and shows the main window (taking the main view back from
    // the menu-bar panel), then uploads the files that were queued while there was no
    // file-link list.
    void showMainWindow(bool flag) override;
    // The base's (the default window when none is visible), then, as the desktop does for a
    // reopened application, the window the user works in comes forward.
    bool applicationShouldHandleReopen(const kit::Ref<kit::Application>& application, bool hasVisibleWindows) override;
    // Closes the main window and shows a new sign-in window.
    void showAuthWindow(bool flag) override;
    using VNTAppDelegate::showAuthWindow;

    // How the program starts again: its arguments, and what it does first to hand over (the
    // instance gives its bus name up, so that the new process takes it).
    void setRelaunch(std::vector<std::string> arguments, std::function<void()> handOver) {
        relaunchArguments_ = std::move(arguments);
        relaunchHandOver_ = std::move(handOver);
    }
    // Hands over, starts the program again with its arguments and terminates.
    kit::Ref<kit::Error> relaunch() override;

    // Action "showPreferences:": the preferences window, made once and brought forward.
    void showPreferences(const kit::Ref<kit::Object>& sender);

    // A click on the status item: closes an open panel; signed in, opens the panel with the
    // main view in it (the main window gives it up until the panel has closed again);
    // otherwise brings the sign-in forward.
    void statusItemClicked();
    // Brings forward the window the user works in (the sign-in window, the main window or
    // the open panel, in that order), or shows the default one when none is on screen.
    void bringWindowForward();
    void userNotificationCenterDidActivateNotification(const kit::Ref<kit::UserNotificationCenter>& center,
                                                       const kit::Ref<kit::UserNotification>& notification) override;

    kit::Ref<VNTMainWindowController> mainWindowController() const { return mainWindowController_; }
    kit::Ref<kit::WindowController> preferencesWindowController() const { return preferencesWindowController_; }
    kit::Ref<VNTAuthenticationWindowController> authWindowController() const { return authWindowController_; }
    kit::Ref<VNTMainPanelWindowController> menuBarPanelController() const { return menuBarPanelController_; }

private:
    // The main view goes back from the panel into the main window, when the panel has it.
    void takeMainViewBackFromPanel();
    // A closed panel gives the main view back; the main window shows again when it was on
    // the screen before the panel took its view.
    void panelDidOrderOut();
    // A controller of the scene of the storyboard "Main"; none without the storyboard.
    template <class T>
    kit::Ref<T> instantiate(const char* identifier) const;

    kit::Ref<VNTMainWindowController> mainWindowController_;
    kit::Ref<VNTAuthenticationWindowController> authWindowController_;
    kit::Ref<kit::WindowController> preferencesWindowController_;
    kit::Ref<VNTMainPanelWindowController> menuBarPanelController_;
    bool mainWindowLentToPanel_ = false;
    std::vector<std::string> relaunchArguments_;
    std::function<void()> relaunchHandOver_;
};
