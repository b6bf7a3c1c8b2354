#include "appkit/WindowServer.h"

namespace kit {
namespace {

WindowServer* installed = nullptr;

}  // namespace

WindowServer* WindowServer::current() { return installed; }

void WindowServer::install(WindowServer* server) { installed = server; }

}  // namespace kit
