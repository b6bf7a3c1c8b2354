/*
 * Gives each new compose session a freshly made UUID string as its identity.
 */
#include "services/ComposeSession.h"

#include "foundation/UUID.h"

namespace kit {

ComposeSession::ComposeSession() : sessionID_(UUID().UUIDString()) {}

}  // namespace kit
