/*
 * Turns the delegate's requests to show a window into segues in the compose panel. All three go
 * through performOnComposeTarget, which does nothing once the weakly held panel controller is
 * gone; the flag arguments play no part.
 */
#include "Desktop/MailExtension/ExtensionAppDelegate.h"

void ExtensionAppDelegate::postInit() {
    VNTAppDelegate::postInit();
    registerAction("showPreferencesWindow:",
                   [this](const kit::Ref<kit::Object>& sender) { showPreferencesWindow(sender); });
}

void ExtensionAppDelegate::showMainWindow(bool) { performOnComposeTarget(kShowMainSegue); }

void ExtensionAppDelegate::showAuthWindow(bool) { performOnComposeTarget(kShowAuthSegue); }

void ExtensionAppDelegate::showPreferencesWindow(const kit::Ref<kit::Object>&) {
    performOnComposeTarget(kShowPreferencesSegue);
}

void ExtensionAppDelegate::performOnComposeTarget(const std::string& identifier) {
    if (auto target = composeTarget()) {
        target->performSegueWithIdentifier(identifier, shared_from_this());
    }
}
