/*
 * Ties the compose panel to the extension's delegate: loading the view makes this controller the
 * one the delegate's segues run on, and each appearance asks the delegate to pick a view again.
 */
#include "Desktop/MailExtension/ComposeTargetViewController.h"

#include "Common/API/VNTAccount.h"
#include "Desktop/MailExtension/ExtensionAppDelegate.h"
#include "appkit/Application.h"

namespace {

kit::Ref<ExtensionAppDelegate> extensionDelegate() {
    return std::dynamic_pointer_cast<ExtensionAppDelegate>(kit::Application::shared()->delegate());
}

}  // namespace

void ComposeTargetViewController::viewDidLoad() {
    VNTTargetApiController::viewDidLoad();
    if (auto delegate = extensionDelegate()) {
        delegate->setComposeTarget(sharedAs<ComposeTargetViewController>());
    }
}

void ComposeTargetViewController::viewWillAppear(bool animated) {
    VNTTargetApiController::viewWillAppear(animated);
    // Another compose window or the desktop application may have signed in or out since.
    VNTAccount::shared()->load();
    // Runs after the account is loaded, so that the choice rests on the current sign-in state.
    if (auto delegate = extensionDelegate()) {
        delegate->showDefaultWindow();
    }
}
