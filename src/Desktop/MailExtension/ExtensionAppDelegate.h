#pragma once

#include <string>

#include "Desktop/App/VNTAppDelegate.h"
#include "Desktop/MailExtension/ComposeTargetViewController.h"

// The application delegate of the Mail extension: it shows the main view, the sign-in view
// and the preferences in the compose panel whose controller loaded last, through that
// controller's segues. Main thread only.
class ExtensionAppDelegate : public VNTAppDelegate {
public:
    static constexpr const char* kShowMainSegue = "ShowMain";
    static constexpr const char* kShowAuthSegue = "ShowAuth";
    static constexpr const char* kShowPreferencesSegue = "showPref";

    // Registers the preferences action of the interface files.
    void postInit() override;

    // The panel shown in; held weakly, so a closed panel's controller reads as none.
    kit::Ref<ComposeTargetViewController> composeTarget() const { return composeTarget_.lock(); }
    void setComposeTarget(const kit::Ref<ComposeTargetViewController>& target) { composeTarget_ = target; }

    // Each performs its segue on the panel; nothing without one.
    void showMainWindow(bool flag) override;
    void showAuthWindow(bool flag) override;
    using VNTAppDelegate::showAuthWindow;
    void showPreferencesWindow(const kit::Ref<kit::Object>& sender);

private:
    void performOnComposeTarget(const std::string& identifier);

    kit::WeakRef<ComposeTargetViewController> composeTarget_;
};
