#pragma once

#include "Desktop/App/VNTAppDelegate.h"
#include "Desktop/Auth/VNTAuthenticationWindowController.h"
#include "Desktop/Main/VNTMainWindowController.h"

// The desktop application's own delegate: its windows come from its storyboard "Main" (the
// main window, made once and kept, and a sign-in window made for each sign-in, whose
// completed sign-in shows the main window). Main thread only.
class DesktopAppDelegate : public VNTAppDelegate {
public:
    static constexpr const char* kMainWindowScene = "MainWindow";

    // Registers the desktop's interface file as the storyboard "Main" of the bundle.
    static void registerMainStoryboard(const std::string& bundleKey);
    // The application's menu of the interface file: its items send the delegate's actions
    // through the responder chain; the verbose-logging items become the delegate's outlets.
    void installMainMenu();

    kit::Ref<VNTMainViewController> mainController() const override;
    void closeAllWindows() override;
    // Closes the sign-in window and shows the main window.
    void showMainWindow(bool flag) override;
    // Closes the main window and shows a new sign-in window.
    void showAuthWindow(bool flag) override;
    using VNTAppDelegate::showAuthWindow;

    kit::Ref<VNTMainWindowController> mainWindowController() const { return mainWindowController_; }
    kit::Ref<VNTAuthenticationWindowController> authWindowController() const { return authWindowController_; }

private:
    // A controller of the scene of the storyboard "Main"; none without the storyboard.
    template <class T>
    kit::Ref<T> instantiate(const char* identifier) const;

    kit::Ref<VNTMainWindowController> mainWindowController_;
    kit::Ref<VNTAuthenticationWindowController> authWindowController_;
};
