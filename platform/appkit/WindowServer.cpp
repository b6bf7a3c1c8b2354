#include "appkit/WindowServer.h"

#include <atomic>

namespace kit {
namespace {

// Read from any thread (frames may be asked for from anywhere), set on the main thread.
std::atomic<WindowServer*> installed{nullptr};

}  // namespace

WindowServer* WindowServer::current() { return installed; }

void WindowServer::install(WindowServer* server) { installed = server; }

}  // namespace kit
