#pragma once

#include "foundation/Object.h"
#include "services/ComposeSession.h"
#include "services/ExtensionViewController.h"

namespace kit {

// What a mail extension gives the mail program for one compose window: it hears the
// window open and close and supplies the controller of the extension's panel. Main thread.
class ComposeSessionHandler : public Object {
public:
    virtual void mailComposeSessionDidBegin(const Ref<ComposeSession>& session) {}
    virtual void mailComposeSessionDidEnd(const Ref<ComposeSession>& session) {}
    // The panel's controller; none when the extension shows no panel.
    virtual Ref<ExtensionViewController> viewControllerForSession(const Ref<ComposeSession>& session) {
        return nullptr;
    }
};

}  // namespace kit
