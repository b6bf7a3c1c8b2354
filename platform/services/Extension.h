#pragma once

#include "foundation/Object.h"
#include "services/ComposeSession.h"
#include "services/ComposeSessionHandler.h"

namespace kit {

// The principal object of a mail extension, made once per extension process by the mail
// program, which asks it for a handler for every compose window. Main thread.
class Extension : public Object {
public:
    // None when the extension takes no part in composing.
    virtual Ref<ComposeSessionHandler> handlerForComposeSession(const Ref<ComposeSession>& session) {
        return nullptr;
    }
};

}  // namespace kit
