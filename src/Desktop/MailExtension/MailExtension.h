#pragma once

#include "Desktop/MailExtension/ExtensionAppDelegate.h"
#include "services/Extension.h"

// The Mail extension's principal object, made once per extension process by Mail. Making it
// starts the client: it makes the application delegate, loads the "TargetBundleOSX"
// resource bundle when it is there, installs the delegate on the application and sends it
// willLaunch and didLaunch. Main thread only.
class MailExtension : public kit::Extension {
public:
    static constexpr const char* kTargetBundleName = "TargetBundleOSX";

    void postInit() override;

    // The delegate, held for the life of the process: the application holds it weakly.
    kit::Ref<ExtensionAppDelegate> application() const { return application_; }

    // A new handler for every compose window; the session is not kept.
    kit::Ref<kit::ComposeSessionHandler> handlerForComposeSession(const kit::Ref<kit::ComposeSession>& session) override;

private:
    kit::Ref<ExtensionAppDelegate> application_;
};
