/*
 * Sets the sign-in's completion before the view is swapped in, so a finished sign-in leads on to
 * the main view. The completion looks the delegate up when it runs instead of holding one.
 */
#include "Desktop/MailExtension/ShowAuthSegue.h"

#include "Desktop/App/VNTAppDelegate.h"
#include "Desktop/Auth/VNTAuthenticationViewController.h"
#include "appkit/Application.h"

void ShowAuthSegue::perform() {
    auto signIn = std::dynamic_pointer_cast<VNTAuthenticationViewController>(destinationController());
    if (!signIn) {
        return;
    }
    signIn->setUserAccountVerificationCompleted([] {
        if (auto delegate = std::dynamic_pointer_cast<VNTAppDelegate>(kit::Application::shared()->delegate())) {
            delegate->showMainWindow(false);
        }
    });
    ShowViewSegue::perform();
}
