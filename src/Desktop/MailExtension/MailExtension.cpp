/*
 * Starts the client inside the extension process. The delegate is installed before the launch
 * calls, so that code asking the shared application for its delegate already finds it; compose
 * handlers are then made on request.
 */
#include "Desktop/MailExtension/MailExtension.h"

#include "Desktop/MailExtension/ComposeSessionHandler.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "appkit/Application.h"
#include "foundation/Bundle.h"

void MailExtension::postInit() {
    kit::Extension::postInit();
    application_ = kit::make<ExtensionAppDelegate>();
    VantoraUtils::loadBundleWithName(*kit::Bundle::mainBundle(), kTargetBundleName);
    kit::Application::shared()->setDelegate(application_);
    application_->willLaunch();
    application_->didLaunch();
}

kit::Ref<kit::ComposeSessionHandler> MailExtension::handlerForComposeSession(const kit::Ref<kit::ComposeSession>&) {
    return kit::make<ComposeSessionHandler>();
}
