#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

// One compose window of the mail program, as an extension sees it: an identity that stays
// the same for the window's life. The mail program makes it; extensions only read it.
class ComposeSession : public Object {
public:
    // A session with a fresh identifier.
    ComposeSession();

    const std::string& sessionID() const { return sessionID_; }

private:
    std::string sessionID_;
};

}  // namespace kit
